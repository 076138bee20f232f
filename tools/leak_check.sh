#!/usr/bin/env bash
# Plays a scripted session of the real program under valgrind's memcheck in a virtual X
# server (start, clicks and drags, a release missed outside the window, Save and Load through
# their dialogs by keyboard, Undo and Redo, About and Help, three window sizes, Game > Exit)
# and fails when anything is definitely lost from our own code or memcheck finds an error in
# it. Qt's, fontconfig's and X's own leftovers are suppressed by tools/valgrind.supp.
# Usage: tools/leak_check.sh [BUILD_DIR]   (default: build; KEEP=dir keeps the valgrind log)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
for tool in valgrind Xvfb xdotool import convert; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
cmake -S "$here" -B "$build" -G Ninja > /dev/null
cmake --build "$build" --target tollvane > /dev/null
program="$(cd "$build" && pwd)/tollvane"

work="$(mktemp -d /tmp/tollvane-leaks-XXXXXX)"
xvfb="" game=""
cleanup() {
  if [ -n "$game" ] && kill -0 "$game" 2> /dev/null; then kill "$game"; wait "$game" 2> /dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null || true; fi
  if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp "$work"/valgrind.log "$KEEP"/ 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/valgrind.log" ] && tail -40 "$work/valgrind.log"; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/xdg"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$work/run" && chmod 700 "$XDG_RUNTIME_DIR"

cd "$work/run"
valgrind --tool=memcheck --leak-check=full --show-leak-kinds=all \
  --errors-for-leak-kinds=definite --num-callers=40 --gen-suppressions=all \
  --child-silent-after-fork=yes \
  --suppressions="$here/tools/valgrind.supp" --log-file="$work/valgrind.log" \
  "$program" > "$work/program.log" 2>&1 &
game=$!

# Everything takes longer under memcheck: wait for what the screen shows, not for a time.
window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Tollvane$' | head -n1) || true
[ -n "$window" ] || fail "no window called Tollvane appeared"
eval "$(xdotool getwindowgeometry --shell "$window")"
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2> /dev/null | awk '/^0,0:/ { print $3 }'; }
green=""
for _ in $(seq 240); do  # the client area's first green row below the menu bar
  for dy in $(seq 15 40); do
    if [ "$(pixel $((X + 30)) $((Y + dy)))" = "#007F00" ]; then green=$dy; break 2; fi
  done
  sleep 0.25
done
[ -n "$green" ] || fail "no table green in the window"
cx=$X cy=$((Y + green - 1))
# The first game is the Tollvane rule: an ace on foundation 8 once it is dealt.
for _ in $(seq 240); do
  [ "$(pixel $((cx + 425)) $((cy + 40)))" != "#007F00" ] && break
  sleep 0.25
done
echo "dealt; client area at $cx,$cy"

settle() { sleep "${1:-1.5}"; }
# The last of six cards of column c at the large size, in screen coordinates.
card_x() { if [ "$1" -lt 4 ]; then echo $((cx + 88 + 35)); else echo $((cx + 557 + 35)); fi; }
card_y() { echo $((cy + ($1 % 4) * 102 + 6 + 48)); }
click_card() { xdotool mousemove "$(card_x "$1")" "$(card_y "$1")" click 1; settle; }
drag() {  # from-x from-y to-x to-y
  xdotool mousemove "$1" "$2" mousedown 1
  for i in 1 2 3 4 5 6 7 8; do xdotool mousemove $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8)); done
  xdotool mouseup 1; settle
}
keys() { xdotool mousemove $((X + 400)) $((cy + 430)); xdotool windowfocus "$window" 2> /dev/null || true; for k in "$@"; do xdotool key "$k"; sleep 0.7; done; settle; }
await() {  # window name: waits until it shows, gives it the keyboard
  local w; w=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) || true
  [ -n "$w" ] || fail "no window \"$1\" appeared"
  xdotool windowfocus "$w" 2> /dev/null || true; sleep 0.7
}

for c in 0 1 2 3 4 5 6 7; do click_card "$c"; done
drag "$(card_x 1)" "$(card_y 1)" "$(card_x 5)" "$(card_y 5)"
drag "$(card_x 6)" "$(card_y 6)" "$(card_x 2)" "$(card_y 2)"
# A release outside the window goes unseen; the card follows the pointer back in and drops.
xdotool mousemove "$(card_x 3)" "$(card_y 3)" mousedown 1
xdotool mousemove $((X - 40)) $((Y + 200)); sleep 0.3; xdotool mouseup 1; sleep 0.3
xdotool mousemove $((cx + 300)) $((cy + 200)); settle
echo "played"

keys alt+g s; await "Save Game to File"; xdotool key Tab; sleep 1; xdotool key space; sleep 1
await "tollsave.000"; xdotool key Return; settle
[ -s "$work/run/tollsave.000" ] || fail "Save wrote no tollsave.000"
keys alt+g u; keys alt+g d
keys alt+g l; await "Load Game from File"; xdotool key Tab; sleep 1; xdotool key space; settle
keys alt+i a; await "About Tollvane"; xdotool key Return; settle
keys alt+i h; await "Tollvane Help"
xdotool windowfocus "$window" 2> /dev/null || true
echo "saved, loaded, about and help"

for size in "620 400" "420 300" "900 540"; do
  read -r w h <<< "$size"
  xdotool windowsize "$window" "$w" "$h"; settle 3
done
for c in 0 4; do click_card "$c"; done
echo "resized"

keys alt+g e
for _ in $(seq 240); do kill -0 "$game" 2> /dev/null || break; sleep 0.5; done
kill -0 "$game" 2> /dev/null && fail "the program did not end after Game > Exit"
wait "$game" || true
game=""

log="$work/valgrind.log"
summary() { awk -v what="$1" '$0 ~ what ":" { for (i = 1; i <= NF; ++i) if ($i == "bytes") { print $(i - 1); exit } }' "$log" | tr -d ,; }
definite=$(summary "definitely lost"); indirect=$(summary "indirectly lost")
possible=$(summary "possibly lost"); reachable=$(summary "still reachable")
suppressed=$(summary "suppressed")
# A loss record or an error is ours when its first frame past the allocator and the C and C++
# libraries is in one of our source files (memcheck names them without their folder) or in
# the program itself; our main() lies under every stack, so deeper frames do not count.
sources=$(cd "$here" && find platform rules table shell savegame resources -name '*.cpp' -printf '%f\n' | sort -u | paste -sd'|' | sed 's/\./\\./g')
read -r errors lost ours < <(awk -v files="^($sources):" -v exe="$program" '
  / (Invalid|Conditional|Use of|Syscall|Mismatched|Source and|Argument|Jump to)/ { rec = 1; err++; next }
  /definitely lost in loss record/ { rec = 1; leak++; next }
  rec && /^==[0-9]+== +(at|by) 0x/ {
    where = $NF; sub(/^\(/, "", where); sub(/\)$/, "", where)
    if ($0 ~ /vgpreload|\/libc\.so|\/libstdc\+\+\.so|\/ld-linux/) next
    if (where ~ files || index($0, "(in " exe ")")) mine++
    rec = 0
  }
  END { print err + 0, leak + 0, mine + 0 }' "$log")
echo "memcheck: definitely lost ${definite:-0} bytes, indirectly ${indirect:-0}, possibly ${possible:-0}," \
     "still reachable ${reachable:-0}, suppressed ${suppressed:-0}; $errors errors," \
     "$lost definite loss records; records whose first frame is our code: $ours"
# What stays allocated at the end without being lost, by the library that allocated it (the
# first frame past the allocator and the C library's own sources).
echo "still reachable at exit, by the library that allocated it:"
awk -v files="^($sources):" '/still reachable in loss record/ { split($2, b, ","); bytes = b[1] b[2] b[3]; rec = 1; next }
  rec && /^==[0-9]+== +(at|by) 0x/ {
    if ($0 ~ /vgpreload|\/libc\.so|\/libstdc\+\+\.so|\/ld-linux|\.c:[0-9]+\)$/) next
    where = $NF; sub(/^\(/, "", where); sub(/\)$/, "", where)
    if (where ~ files) lib = "our code"; else if (where ~ /\.so/) { lib = where; sub(/^.*\//, "", lib) } else lib = where
    sum[lib] += bytes; rec = 0
  }
  END { for (l in sum) printf "  %9d bytes  %s\n", sum[l], l }' "$log" | sort -rn | head -12
[ "$errors" = 0 ] || fail "memcheck reported errors"
[ "${definite:-0}" = 0 ] || fail "memory definitely lost"
[ "$ours" = 0 ] || fail "memcheck points at our own code"
echo "PASS: nothing definitely lost and no memcheck error"
