# Shared by the scripts that drive the real program in a virtual X server (sourced): the
# server itself, stopping what is left, failing with the program's output, and leaving the
# program with Game > Exit as a person would. The caller sets $work (a scratch folder), the
# program's output goes to $work/game.log and its process id into game_pid.

# require_tools TOOL...: skips the whole test (status 77) when one of them is missing.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

# open_work_folder [KEEP]: makes $work, and on exit stops the session, copies the
# screenshots into KEEP when one is given, and removes $work.
open_work_folder() {
    work=$(mktemp -d /tmp/tollvane-e2e-XXXXXX)
    keep_shots=${1:-}
    trap 'stop_session
          if [[ -n $keep_shots ]]; then mkdir -p "$keep_shots" && cp "$work"/*.png "$keep_shots"/ 2>/dev/null; fi
          rm -rf "$work"' EXIT
}

xvfb_pid=
wm_pid=  # a window manager the caller started, if any
game_pid=

# Ends what is still running: the program, the window manager, then the server.
stop_session() {
    if [[ -n $game_pid ]] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid"; fi
    # A compositor writes into the work folder until it has ended.
    if [[ -n $wm_pid ]] && kill -0 "$wm_pid" 2>/dev/null; then kill "$wm_pid" && program_ended "$wm_pid" 50; fi
    if [[ -n $xvfb_pid ]] && kill -0 "$xvfb_pid" 2>/dev/null; then kill "$xvfb_pid"; fi
}

fail() {
    echo "FAIL: $*"
    if [[ -f $work/game.log ]]; then echo "--- program output:"; cat "$work/game.log"; fi
    exit 1
}

# Starts Xvfb on a display that it picks itself, so parallel runs never clash; sets
# DISPLAY and xvfb_pid. start_xvfb [WIDTHxHEIGHT more-options...]: 1280x1024 with a black
# root window unless told otherwise.
start_xvfb() {
    local size=${1:-1280x1024}
    (($# > 0)) && shift || set -- -br
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "$@" 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.1
    done
    [[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=:$(head -n1 "$work/display")
}

# Starts openbox on $DISPLAY and waits until it manages the screen; sets wm_pid.
start_openbox() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
}

# The top-level window of the program that is modal over the main window and visible now.
transient() {
    local w
    for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        if xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id'; then
            echo "$w"
            return
        fi
    done
}
wait_transient() {
    local w
    for _ in $(seq 50); do
        w=$(transient)
        [[ -n $w ]] && { echo "$w"; return; }
        sleep 0.1
    done
}
wait_gone() {  # window: true once it is unmapped or gone (ten seconds at most)
    for _ in $(seq 100); do
        xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
        sleep 0.1
    done
    return 1
}

# Starts $program with a settings folder of its own that starts empty; sets game_pid.
start_game() {
    mkdir -p "$work/config" "$work/run"
    (
        cd "$work/run" || exit 1
        XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb exec "$program"
    ) >"$work/game.log" 2>&1 &
    game_pid=$!
}

# Starts the game and waits for its first deal, past the logo; sets main to its window.
start_game_dealt() {
    start_game
    main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tollvane$' | head -n1)
    [[ -n $main ]] || fail "no window called Tollvane appeared"
    sleep 3.5  # the logo's three seconds, then the first deal
    xdotool windowactivate --sync "$main" 2>/dev/null || true
}

# program_ended PID TENTHS: whether the program has ended within that many tenths of a second.
program_ended() {
    for _ in $(seq "$2"); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# exit_by_menu PID WINDOW MENU_Y: Game > Exit from the keyboard (Alt+G, then E), or, when
# the keys did not reach the menu, by a click on Game at height MENU_Y of the screen. The
# pointer rests on the window first, which gives it the keyboard on a screen without a
# window manager. Leaves the last screenshot in $work/menu.png.
exit_by_menu() {
    local pid=$1 window=$2 menu_y=$3 X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 5))
    xdotool windowfocus "$window" 2>/dev/null || true
    sleep 0.2
    xdotool key alt+g
    sleep 0.5
    import -window root "$work/menu.png"
    xdotool key e
    if ! program_ended "$pid" 50; then
        echo "the keyboard did not open the menu; clicking Game instead"
        xdotool key Escape
        xdotool mousemove $((X + 20)) "$menu_y" click 1
        sleep 0.5
        import -window root "$work/menu.png"
        xdotool key e
        program_ended "$pid" 50 || fail "the program is still running after Game > Exit"
    fi
}

# exit_by_menu_with_zero WINDOW MENU_Y WHAT: Game > Exit on the game in $game_pid, which must
# then end with status 0 (WHAT names it in the failure).
exit_by_menu_with_zero() {
    local status
    exit_by_menu "$game_pid" "$1" "$2"
    wait "$game_pid"
    status=$?
    game_pid=
    ((status == 0)) || fail "$3 ended with $status"
}
