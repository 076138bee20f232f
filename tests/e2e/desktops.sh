#!/usr/bin/env bash
# The Variations dialog and a message box under the window managers Linux players use
# (openbox, xfwm4, metacity, KWin, icewm, fluxbox), each on its own 1280x1024 Xvfb screen:
# each is framed, offers its close action where the manager publishes the actions, ends by
# the manager's close (Alt+F4, then wmctrl -c) as Cancel or OK would, stays mapped and above
# the game while another program is active, and lies over the game and wholly on the screen.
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

# The frame of a managed window on the screen, into FX FY FW FH: the client's place and
# _NET_FRAME_EXTENTS, which must be there and not all zero.
frame_of() {  # window what
    local extents x y w h l r t b
    for _ in $(seq 50); do
        extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ',')
        [[ -n $extents && $extents != "0 0 0 0" ]] && break
        sleep 0.1
    done
    [[ -n $extents && $extents != "0 0 0 0" ]] || fail "$manager: $2 has no frame (_NET_FRAME_EXTENTS '$extents')"
    read -r l r t b <<<"$extents"
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
    FX=$((x - l)) FY=$((y - t)) FW=$((w + l + r)) FH=$((h + t + b))
    EXTENTS="$l $r $t $b"
}

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# wait_window TITLE: the visible window of that title, within ten seconds.
wait_window() {
    local w
    for _ in $(seq 100); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        [[ -n $w ]] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
}

wait_gone() {  # window
    for _ in $(seq 100); do
        viewable "$1" || return 0
        sleep 0.1
    done
    return 1
}

# Game > KEY from the keyboard until the window TITLE is up; prints the window. The game
# takes no input while its logo shows, and keys sent meanwhile all count once it is done:
# a second try comes only after a long wait, or it would open a second dialog from inside
# the first.
open_from_menu() {  # key title
    local w
    for _ in 1 2 3; do
        activate "$main" || xdotool windowfocus "$main" 2>/dev/null
        xdotool key --clearmodifiers alt+g
        sleep 0.3
        xdotool key "$1"
        for _ in $(seq 100); do
            w=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -n1)
            [[ -n $w ]] && { echo "$w"; return 0; }
            sleep 0.1
        done
        xdotool key Escape Escape
    done
    return 1
}

stacked_above() {  # upper lower: true when upper lies above lower in the manager's stacking
    xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ',' |
        awk -v u="$1" -v l="$2" '{for (i = 1; i <= NF; i++) {if ($i + 0 == u) pu = i; if ($i + 0 == l) pl = i}}
            END {exit !(pu > pl && pl > 0)}'
}

# The checks on one dialog or message box that is up: WINDOW, what it is, a name for its
# screenshots, and where it lies: "centred" over the game's frame (the game's own dialogs)
# or "over" it (message boxes, which Qt places).
check_window() {
    local w=$1 what=$2 shotname=$3 place=$4 fx fy fw fh mx my mw mh actions other
    # A frame, and a place over the game and wholly on the screen.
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
    if [[ $place == centred ]]; then
        # The game centres its dialogs over its frame; the two frames may differ a little.
        local dx=$((2 * fx + fw - 2 * mx - mw)) dy=$((2 * fy + fh - 2 * my - mh))
        ((dx < 0)) && dx=$((-dx))
        ((dy < 0)) && dy=$((-dy))
        ((dx <= 48 && dy <= 48)) ||
            fail "$manager: $what (${fw}x$fh at $fx,$fy) is not centred over the game (${mw}x$mh at $mx,$my)"
    else
        ((fx >= mx && fy >= my && fx + fw <= mx + mw && fy + fh <= my + mh)) ||
            fail "$manager: $what (${fw}x$fh at $fx,$fy) does not lie over the game (${mw}x$mh at $mx,$my)"
    fi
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

# Asks the manager to make W the active window until it is (five seconds at most).
activate() {  # window
    local active
    for _ in $(seq 25); do
        xdotool windowactivate "$1" >/dev/null 2>&1
        for _ in 1 2; do
            sleep 0.1
            # The first value: xfwm4 puts a second one after it.
            active=$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
            ((active == $1)) && return 0
        done
    done
    return 1
}

# Ends window W with the manager's close: Alt+F4 on it, or wmctrl -c. KWin takes its keys
# through a shortcut service that may not listen yet just after it started: Alt+F4 is sent
# again, to the dialog made active again, while the dialog is still up.
close_by_manager() {  # window how what
    local try
    for try in 1 2 3; do
        if [[ $2 == alt+F4 ]]; then
            activate "$1" || fail "$manager: $3 cannot be made the active window"
            xdotool key --clearmodifiers alt+F4
        else
            wmctrl -i -c "$1"
        fi
        wait_gone "$1" && return 0
        echo "$manager: $3 still up after $2, try $try"
    done
    fail "$manager: $3 did not end by $2"
}

# A message box, into box: Load of a file that is not there says "Fail to open file."
# under "ERROR".
open_message_box() {
    local name
    name=$(open_from_menu l "Load Game from File") || fail "$manager: the Load dialog did not open"
    xdotool type --delay 20 "no-such-file"
    xdotool key Tab space
    wait_gone "$name" || fail "$manager: the Load dialog did not end with OK"
    box=$(wait_window ERROR) || fail "$manager: no message box after loading a missing file"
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
    check_window "$dialog" "the Variations dialog" variations centred
    close_by_manager "$dialog" alt+F4 "the Variations dialog"
    dialog=$(open_from_menu v "Game Variations") || fail "$manager: the Variations dialog did not open again"
    close_by_manager "$dialog" "wmctrl -c" "the Variations dialog"

    # The message box, the same way.
    open_message_box
    check_window "$box" "the message box" message-box over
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
    echo "$manager: framed, closed by Alt+F4 and wmctrl -c, mapped and above while another program is active, centred on the screen"
done

((${#no_actions[@]})) && echo "managers that publish no _NET_WM_ALLOWED_ACTIONS: ${no_actions[*]}"
if ((${#missing[@]})); then
    echo "SKIP: not installed: ${missing[*]} (passed: ${passed[*]:-none})"
    exit 77
fi
echo "PASS: dialogs and message boxes under ${passed[*]}"
