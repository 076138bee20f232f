#!/usr/bin/env bash
# Measures the whole program under a virtual X server, beside a bare Qt 6 window with a menu
# bar as the baseline: time from start to the first mapped window (median of several runs),
# resident memory 5 s after start, processor time of 200 pointer moves dragging a card (for
# the baseline: with nothing dragged), what 5 s of doing nothing cost, and what the logo's
# start-up wait costs. Prints one table.
# Usage: bench/measure_process.sh [BUILD_DIR]   (default: build)
#        RUNS=7 start-ups per program, DRAGS=5 drags of 200 moves each
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build}" 2>/dev/null && pwd || echo "${1:-$here/build}")"
runs="${RUNS:-7}"

cmake -S "$here" -B "$build" -G Ninja > /dev/null
cmake --build "$build" --target tollvane > /dev/null
cmake -S "$here/bench/bare_qt" -B "$build/bare_qt" -G Ninja > /dev/null
cmake --build "$build/bare_qt" > /dev/null
game="$build/tollvane"
bare="$build/bare_qt/bare_qt"

# A display of our own, a fresh home (no settings file: the first game is the Tollvane rule,
# six cards in every column) and a working folder for the program.
work="$(mktemp -d)"
display=""
for n in $(seq 90 150); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
program=""
cleanup() {
  if [ -n "$program" ]; then kill "$program" 2> /dev/null; wait "$program" 2> /dev/null || true; fi
  kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
export DISPLAY="$display" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"

tck=$(getconf CLK_TCK)
now_ns() { date +%s%N; }
# Processor time of the whole process (all its threads), in ms, from /proc in clock ticks.
cpu_ms() { awk -v t="$tck" '{ printf "%d\n", ($14 + $15) * 1000 / t }' "/proc/$1/stat"; }
# Context switches of all its threads: voluntary ones are wake-ups after sleeping.
switches() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt/ { v += $2 } /^nonvoluntary_ctxt/ { n += $2 } END { print v + n }'; }
rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# perf counts processor time to the microsecond where the kernel allows it; otherwise the
# clock ticks of /proc are all there is.
have_perf=0
if perf stat -e task-clock -x, -o /dev/null true > /dev/null 2>&1; then have_perf=1; fi
perf_begin() {
  perf_out="$work/perf.$RANDOM"
  if [ $have_perf = 1 ]; then
    perf stat -e task-clock,context-switches -x, -p "$1" -o "$perf_out" > /dev/null 2>&1 &
    perf_pid=$!
    sleep 0.2  # attached before anything is done
  fi
}
perf_end() {  # sets perf_ms and perf_switches ("-" without perf)
  perf_ms="-"; perf_switches="-"
  if [ $have_perf = 1 ]; then
    kill -INT "$perf_pid" 2> /dev/null; wait "$perf_pid" 2> /dev/null || true
    read -r perf_ms perf_switches < <(awk -F, '/task-clock/ { c = $1 } /context-switches/ { s = $1 } END { printf "%.1f %d\n", c, s }' "$perf_out")
  fi
}

# Starts a program and waits for its visible window of that title; sets program, window and
# first_ms, the milliseconds that took.
start() {  # title command...
  local title="$1"; shift
  local t0; t0=$(now_ns)
  "$@" > "$work/program.log" 2>&1 &
  program=$!
  window=""
  until window=$(xdotool search --onlyvisible --name "^$title\$" 2> /dev/null | head -1); [ -n "$window" ]; do
    kill -0 "$program" 2> /dev/null || { echo "$title ended before it showed a window" >&2; exit 1; }
  done
  first_ms=$(( ($(now_ns) - t0) / 1000000 ))
  started=$t0
}
stop() { kill "$program" 2> /dev/null; wait "$program" 2> /dev/null || true; program=""; }
sleep_until() { local s; s=$(awk -v a="$started" -v b="$(now_ns)" -v at="$1" 'BEGIN { d = at - (b - a) / 1e9; printf "%.3f\n", (d > 0 ? d : 0) }'); sleep "$s"; }

# The client area's top-left corner on the screen: the first row of table green below the menu
# bar, less the one-pixel outline along the client area's top and left edges.
client_origin() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window "$window" "$work/shot.png"
  local row
  row=$(convert "$work/shot.png" -crop "1x${HEIGHT}+30+0" -depth 8 txt:- |
        awk -F'[,:]' '!f && /#007F00/ { print $2; f = 1 }')
  cx=$X; cy=$(( Y + row - 1 ))
}
pixel() { convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- | awk '/^0,0:/ { print $3 }'; }

# 200 pointer moves with the left button held, one pixel apart, from client (x, y) rightwards,
# then the release; the game's card goes back to its column. Done DRAGS times (default 5);
# sets perf_ms and tick_ms to the medians, drags to all perf figures, and under to the pixel
# beneath the pointer at the end of the first drag, before the release.
drag_cost() {  # x y
  local x=$(( cx + $1 )) y=$(( cy + $2 )) perfs=() ticks=() n
  under=""
  for n in $(seq "${DRAGS:-5}"); do
    xdotool mousemove "$x" "$y"; sleep 0.3
    local c0; c0=$(cpu_ms "$program")
    perf_begin "$program"
    xdotool mousedown 1
    for i in $(seq 1 200); do xdotool mousemove $(( x + i )) "$y"; done
    sleep 0.3
    if [ -z "$under" ]; then
      import -window "$window" "$work/shot.png"
      under=$(pixel $(( x + 200 - X )) $(( y - Y )))
    fi
    xdotool mouseup 1; sleep 0.3
    perf_end
    perfs+=("$perf_ms"); ticks+=("$(( $(cpu_ms "$program") - c0 ))")
  done
  drags="${perfs[*]}"
  perf_ms=$(printf '%s\n' "${perfs[@]}" | median)
  tick_ms=$(printf '%s\n' "${ticks[@]}" | median)
}

# Five quiet seconds: processor time and context switches of every thread.
idle_cost() {  # sets perf_ms, perf_switches, tick_ms and proc_switches
  local c0 s0; c0=$(cpu_ms "$program"); s0=$(switches "$program")
  perf_begin "$program"
  sleep 5
  perf_end
  tick_ms=$(( $(cpu_ms "$program") - c0 )); proc_switches=$(( $(switches "$program") - s0 ))
}

echo "Machine: $(nproc) x $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo), $(uname -r)"
echo "Qt $(qtpaths6 --qt-version 2> /dev/null || echo 6), Xvfb $display 1280x1024x24, no window manager, $runs start-ups each"

# First mapped window, median of several start-ups.
game_first=(); bare_first=()
for _ in $(seq "$runs"); do
  start Tollvane "$game"; game_first+=("$first_ms"); stop
  start BareQt "$bare"; bare_first+=("$first_ms"); stop
done
game_window_ms=$(printf '%s\n' "${game_first[@]}" | median)
bare_window_ms=$(printf '%s\n' "${bare_first[@]}" | median)

# The game: the logo's wait (0.5 s to 2.5 s after start lies inside it), processor time at
# 4 s, memory at 5 s, then idle, then the drag of the last card of column 0.
start Tollvane "$game"
sleep_until 0.5
ws0=$(switches "$program")
perf_begin "$program"
w0=$(now_ns)
sleep_until 2.5
w1=$(now_ns)
perf_end; wait_perf_ms=$perf_ms; wait_perf_sw=$perf_switches
wait_s=$(awk -v a="$w0" -v b="$w1" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')
wait_sw=$(( $(switches "$program") - ws0 ))
sleep_until 4
game_cpu4=$(cpu_ms "$program")
sleep_until 5
game_rss=$(rss_kib "$program")
idle_cost; gi_perf=$perf_ms gi_perf_sw=$perf_switches gi_ticks=$tick_ms gi_sw=$proc_switches
client_origin
before=$(pixel $(( cx + 320 - X )) $(( cy + 50 - Y )))
# Six cards to a column at the large size: the last card of column 0 lies at (88, 6).
drag_cost 120 50; gd_perf=$perf_ms gd_ticks=$tick_ms game_under=$under game_drags=$drags
stop

start BareQt "$bare"
sleep_until 4
bare_cpu4=$(cpu_ms "$program")
sleep_until 5
bare_rss=$(rss_kib "$program")
idle_cost; bi_perf=$perf_ms bi_perf_sw=$perf_switches bi_ticks=$tick_ms bi_sw=$proc_switches
client_origin
drag_cost 120 50; bd_perf=$perf_ms bd_ticks=$tick_ms bare_drags=$drags
stop

mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
printf '\n%-46s %14s %14s %10s\n' "" "tollvane" "bare Qt 6" "target"
printf '%-46s %14s %14s %10s\n' "first mapped window, ms (median)" "$game_window_ms" "$bare_window_ms" "<= 100"
printf '%-46s %14s %14s %10s\n' "resident memory 5 s after start, MiB" "$(mib "$game_rss")" "$(mib "$bare_rss")" "< 35"
printf '%-46s %14s %14s %10s\n' "200 pointer moves, CPU ms (perf, median)" "$gd_perf" "$bd_perf" "< 60"
printf '%-46s %14s %14s %10s\n' "200 pointer moves, CPU ms (ticks, median)" "$gd_ticks" "$bd_ticks" ""
printf '%-46s %14s %14s %10s\n' "5 s idle: CPU ms (perf / ticks)" "$gi_perf / $gi_ticks" "$bi_perf / $bi_ticks" "0"
printf '%-46s %14s %14s %10s\n' "5 s idle: context switches (perf / threads)" "$gi_perf_sw / $gi_sw" "$bi_perf_sw / $bi_sw" "0"
printf '%-46s %14s %14s %10s\n' "CPU ms in the first 4 s (clock ticks)" "$game_cpu4" "$bare_cpu4" ""
printf '%-46s %14s %14s %10s\n' "logo wait, $wait_s s of it: CPU ms (perf)" "$wait_perf_ms" "" ""
printf '%-46s %14s %14s %10s\n' "logo wait, $wait_s s of it: context switches" "$wait_perf_sw / $wait_sw" "" ""
echo
echo "Drag check: table pixel at the end of the path was $before before the drag, $game_under with the card held there."
echo "First windows, ms: tollvane ${game_first[*]}; bare Qt ${bare_first[*]}"
echo "200 moves, CPU ms (perf), each drag: tollvane $game_drags; bare Qt $bare_drags"
