#!/usr/bin/env bash
# The Variations dialog and a message box under the window managers Linux players use
# (openbox, xfwm4, metacity, KWin, icewm, fluxbox), each on its own 1280x1024 Xvfb screen:
# each is framed, offers its close action where the manager publishes the actions, ends by
# the manager's close (Alt+F4, then wmctrl -c) as Cancel or OK would, stays mapped and above
# the game while another program is active, and lies centred over the game and wholly on the
# screen.
#
# Usage: desktops.sh <tollvane program> [folder to keep screenshots in] [manager...]
# Exit 77 when a common tool is missing, or when every manager that is installed passed but
# one or more are not installed here.
set -uo pipefail

program=$(realpath "$1")
keep=${2:-}
shift $(($# >= 2 ? 2 : $#))
managers=("$@")
((${#managers[@]})) || managers=(openbox xfwm4 metacity kwin icewm fluxbox)

source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/managed_windows.sh"
require_tools Xvfb xdotool xprop xwininfo wmctrl xmessage import dbus-run-session timeout
open_work_folder "$keep"

SCREEN_W=1280
SCREEN_H=1024
other_pid=

binary_of() {
    case $1 in
    kwin) echo kwin_x11 ;;
    *) echo "$1" ;;
    esac
}

# Starts manager $1 on $DISPLAY, in a D-Bus session of its own; wm_pid is the manager itself.
start_manager() {
    local name=$1 command
    case $name in
    openbox) command="openbox --sm-disable" ;;
    xfwm4) command="xfwm4 --compositor=off --sm-client-disable" ;;
    metacity) command="metacity --sm-disable" ;;
    # KWin draws its frames with the Breeze decoration; no compositing on Xvfb.
    kwin) command="env KWIN_COMPOSE=N kwin_x11" ;;
    icewm) command="icewm" ;;
    # Without a wallpaper: fluxbox would tell in an xmessage of its own that it has none.
    fluxbox)
        command="fluxbox -rc $work/fluxbox-init"
        echo "session.styleOverlay: $work/fluxbox-overlay" >"$work/fluxbox-init"
        echo "background: none" >"$work/fluxbox-overlay"
        ;;
    esac
    rm -f "$work/wm.pid"
    # Qt programs the bus starts for the manager (KWin's shortcut service) are on X too,
    # whatever platform the test suite chose for its own.
    HOME=$work/home QT_QPA_PLATFORM=xcb dbus-run-session -- sh -c "echo \$\$ >'$work/wm.pid'; exec $command" \
        >"$work/$name.log" 2>&1 &
    for _ in $(seq 100); do
        [[ -s $work/wm.pid ]] && break
        sleep 0.1
    done
    wm_pid=$(cat "$work/wm.pid" 2>/dev/null)
    # Up once it names its check window on the root and that window names it back.
    local check
    for _ in $(seq 200); do
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/ {print $NF}')
        [[ -n $check ]] && xprop -id "$check" _NET_WM_NAME >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "$name did not start: $(tail -n 5 "$work/$name.log")"
}

# The checks on one dialog or message box that is up: WINDOW, what it is, and a name for its
# screenshots.
check_window() {
    local w=$1 what=$2 shotname=$3 fx fy fw fh mx my mw mh actions other
    # A frame, and a place centred over the game and wholly on the screen.
    frame_of "$w" "$what"
    fx=$FX fy=$FY fw=$FW fh=$FH
    local extents=$EXTENTS
    frame_of "$main" "the main window"
    mx=$FX my=$FY mw=$FW mh=$FH
    echo "$manager: $what framed $extents (left right top bottom), the game $EXTENTS"
    # The sides and the title bar of an ordinary window, as the game's own: a frame cut down
    # to a title strip (fluxbox's for a toolbar) has neither border nor close button.
    [[ ${extents% *} == "${EXTENTS% *}" ]] ||
        fail "$manager: $what is framed $extents, not as the game's window ($EXTENTS)"
    ((fx >= 0 && fy >= 0 && fx + fw <= SCREEN_W && fy + fh <= SCREEN_H)) ||
        fail "$manager: $what lies off the screen: ${fw}x$fh at $fx,$fy"
    # The game centres its dialogs and boxes over its frame: their centres differ by a pixel
    # where a size is odd (dx and dy count twice the difference).
    local dx=$((2 * fx + fw - 2 * mx - mw)) dy=$((2 * fy + fh - 2 * my - mh))
    ((dx < 0)) && dx=$((-dx))
    ((dy < 0)) && dy=$((-dy))
    ((dx <= 4 && dy <= 4)) ||
        fail "$manager: $what (${fw}x$fh at $fx,$fy) is not centred over the game (${mw}x$mh at $mx,$my)"
    # The close action, where the manager says which actions a window has.
    actions=$(xprop -id "$w" _NET_WM_ALLOWED_ACTIONS 2>/dev/null)
    if [[ $actions == *"not found"* || -z $actions ]]; then
        [[ " ${no_actions[*]} " == *" $manager "* ]] || no_actions+=("$manager")
    else
        [[ $actions == *_NET_WM_ACTION_CLOSE* ]] || fail "$manager: $what cannot be closed: $actions"
    fi
    # Another program active: the dialog stays mapped and above the game.
    xmessage -title "Another program" -geometry -20-20 "Another program" >/dev/null 2>&1 &
    other_pid=$!
    other=$(wait_window "Another program") || fail "$manager: xmessage did not come up"
    activate "$other" || fail "$manager: could not make xmessage the active window"
    sleep 0.3
    import -window root "$work/$manager-$shotname.png"
    viewable "$w" || fail "$manager: $what is unmapped while another program is active"
    stacked_above "$w" "$main" || fail "$manager: $what went under the game while another program is active"
    kill "$other_pid" 2>/dev/null
    wait "$other_pid" 2>/dev/null
    other_pid=
}

missing=()
no_actions=()
passed=()
for manager in "${managers[@]}"; do
    if ! command -v "$(binary_of "$manager")" >/dev/null; then
        echo "SKIP $manager: $(binary_of "$manager") is not installed"
        missing+=("$manager")
        continue
    fi
    mkdir -p "$work/home"
    rm -f "$work/display"
    start_xvfb "${SCREEN_W}x$SCREEN_H"
    start_manager "$manager"
    start_game
    main=$(wait_window Tollvane) || fail "$manager: no window called Tollvane appeared"

    # The Variations dialog, closed by Alt+F4, then again by wmctrl -c: both end it.
    dialog=$(open_from_menu v "Game Variations") || fail "$manager: the Variations dialog did not open"
    check_window "$dialog" "the Variations dialog" variations
    close_by_manager "$dialog" alt+F4 "the Variations dialog"
    dialog=$(open_from_menu v "Game Variations") || fail "$manager: the Variations dialog did not open again"
    close_by_manager "$dialog" "wmctrl -c" "the Variations dialog"

    # The message box, the same way.
    open_message_box
    check_window "$box" "the message box" message-box
    close_by_manager "$box" "wmctrl -c" "the message box"
    open_message_box
    close_by_manager "$box" alt+F4 "the message box"

    # The game still answers its menu, and ends with 0.
    eval "$(xdotool getwindowgeometry --shell "$main")"
    exit_by_menu_with_zero "$main" $((Y + 8)) "the program under $manager"
    stop_session
    wait "$wm_pid" 2>/dev/null
    wm_pid=
    passed+=("$manager")
    echo "$manager: framed, closed by Alt+F4 and wmctrl -c, mapped and above while another program is active, centred over the game"
done

((${#no_actions[@]})) && echo "managers that publish no _NET_WM_ALLOWED_ACTIONS: ${no_actions[*]}"
if ((${#missing[@]})); then
    echo "SKIP: not installed: ${missing[*]} (passed: ${passed[*]:-none})"
    exit 77
fi
echo "PASS: dialogs and message boxes under ${passed[*]}"
