#!/usr/bin/env bash
# The game in the Wayland sessions of GNOME and KDE Plasma: mutter (--nested --wayland) or
# kwin_wayland, nested in an Xvfb screen of its own, with a real pointer and keyboard: what
# xdotool sends to the Xvfb reaches the compositor through its output window. The compositor
# starts the game, as a session does, with no platform chosen by the player; the game must
# then come up through the compositor's XWayland, and there
#  - Variations and the "ERROR" message box lie centred over the game's frame, within two
#    pixels of where CentreDialog puts a dialog;
#  - each is the game's own modal dialog: transient for it, marked modal by the manager,
#    closable and never maximisable; a click on the game's menu leaves the dialog active and
#    opens nothing; a dialog minimised takes the game along, and both come back with the
#    game's window;
#  - the manager's close (Alt+F4 from the keyboard, then wmctrl -c) ends each as Cancel or OK;
#  - after each has ended, the game's window is the active one and takes the keyboard: Alt+G
#    opens its Game menu.
#
# Usage: wayland_desktops.sh <tollvane program> <mutter|kwin> [folder to keep screenshots in]
# Exit 77 when the compositor or a tool is not installed here.
set -uo pipefail

program=$(realpath "$1")
compositor=$2
keep=${3:-}
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
manager=$compositor

source "$here/x_session.sh"
source "$here/managed_windows.sh"
case $compositor in
mutter) binary=mutter ;;
kwin) binary=kwin_wayland ;;
*) echo "unknown compositor $compositor"; exit 2 ;;
esac
require_tools "$binary" Xwayland Xvfb xdotool xprop xwininfo wmctrl import dbus-run-session
open_work_folder "$keep"

OUTPUT_W=1024
OUTPUT_H=768

# Input goes to the Xvfb, which the compositor reads; queries go to its XWayland.
start_xvfb 1280x1024
host_display=$DISPLAY
host() { DISPLAY=$host_display "$@"; }
keys() { host xdotool key --clearmodifiers "$@"; }
type_text() { host xdotool type --delay 20 "$1"; }

# The compositor starts this, as a session starts a program: the game, then a note of its
# process and of the session it was given; its status once it has ended.
mkdir -p "$work/config" "$work/run" "$work/home"
cat >"$work/launch" <<EOF
#!/bin/sh
cd "$work/run" || exit 1
XDG_CONFIG_HOME="$work/config" "$program" >"$work/game.log" 2>&1 &
game=\$!
printf '%s\n' "\$game" "\${DISPLAY:-}" "\${XAUTHORITY:-}" "\${WAYLAND_DISPLAY:-}" >"$work/session.new"
mv "$work/session.new" "$work/session"
wait "\$game"
echo \$? >"$work/game.status"
EOF
chmod +x "$work/launch"

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=tollvane-$$
case $compositor in
mutter)
    command=(mutter --nested --wayland --wayland-display="$socket" -- "$work/launch")
    desktop=GNOME
    ;;
kwin)
    # The installed binary carries a file capability that a container may refuse to run;
    # a copy has none.
    cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
    command=("$work/kwin_wayland" --x11-display "$host_display" --xwayland --socket "$socket"
        --width "$OUTPUT_W" --height "$OUTPUT_H" --no-lockscreen "$work/launch")
    desktop=KDE
    ;;
esac
# The player chose no platform: what the test suite chose for its own programs goes.
HOME=$work/home XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=$desktop \
    MUTTER_DEBUG_DUMMY_MODE_SPECS=${OUTPUT_W}x$OUTPUT_H \
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY dbus-run-session -- \
    sh -c 'echo $$ >"$0/wm.pid"; exec "$@"' "$work" "${command[@]}" >"$work/$compositor.log" 2>&1 &
for _ in $(seq 300); do
    [[ -s $work/session ]] && break
    sleep 0.1
done
wm_pid=$(cat "$work/wm.pid" 2>/dev/null)
[[ -s $work/session ]] || fail "$compositor did not start the game: $(tail -n 5 "$work/$compositor.log")"
{ read -r game_pid; read -r xwayland; read -r xauthority; read -r wayland; } <"$work/session"
[[ -n $xwayland && -n $wayland ]] ||
    fail "$compositor offered no XWayland (DISPLAY '$xwayland', WAYLAND_DISPLAY '$wayland')"
export DISPLAY=$xwayland XAUTHORITY=$xauthority

# The compositor's output window on the Xvfb, and the place of the compositor's point X Y there.
output=$(host xwininfo -root -children | awk -v size="${OUTPUT_W}x$OUTPUT_H" '$0 ~ " " size "\\+" {print $1; exit}')
[[ -n $output ]] || fail "no ${OUTPUT_W}x$OUTPUT_H output window of $compositor on the Xvfb"
read -r OX OY < <(host xwininfo -id "$output" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
click_at() { host xdotool mousemove $((OX + $1)) $((OY + $2)) click 1; }
host xdotool mousemove $((OX + OUTPUT_W - 10)) $((OY + OUTPUT_H - 10))
host xdotool windowfocus "$output" 2>/dev/null

shot() { host import -window root "$work/$compositor-$1.png"; }

main=
for _ in 1 2 3; do
    main=$(wait_window Tollvane) && break
done
if [[ -z $main ]]; then
    shot no-x11-window
    kill -0 "$game_pid" 2>/dev/null &&
        fail "$compositor: the game runs, but has no window on XWayland ($xwayland): it went native on Wayland, where the compositor alone places its dialogs"
    fail "$compositor: the game did not come up"
fi

# Whether one of the game's menus is open: a window of the game's that the manager does not
# manage (Qt makes each open menu so).
menu_open() {
    local w
    for w in $(xdotool search --onlyvisible --class '^tollvane$' 2>/dev/null); do
        xwininfo -id "$w" -stats 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    return 1
}
wait_menu() {  # open|closed [TENTHS]
    for _ in $(seq "${2:-50}"); do
        if menu_open; then [[ $1 == open ]] && return 0; else [[ $1 == closed ]] && return 0; fi
        sleep 0.1
    done
    return 1
}

# The game's window is the active one again and takes the keyboard: Alt+G opens its menu.
check_focus_back() {  # what ended
    wait_active "$main" || fail "$compositor: the game's window is not active after $1 ended (active: $(active_window))"
    keys alt+g
    wait_menu open || fail "$compositor: Alt+G opened no menu after $1 ended"
    keys Escape
    wait_menu closed || fail "$compositor: Escape left the menu open"
    echo "$compositor: the game is active and takes the keyboard after $1 ended"
}

iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }

# The checks on a dialog or message box that is up.
check_dialog() {  # window what screenshot
    local w=$1 what=$2 fx fy fw fh mx my mw mh ex ey actions
    xprop -id "$w" WM_TRANSIENT_FOR | grep -q "# $(printf '0x%x' "$main")\$" ||
        fail "$compositor: $what is not transient for the game: $(xprop -id "$w" WM_TRANSIENT_FOR)"
    xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL ||
        fail "$compositor: $what is not modal to the manager: $(xprop -id "$w" _NET_WM_STATE)"
    actions=$(xprop -id "$w" _NET_WM_ALLOWED_ACTIONS)
    [[ $actions == *_NET_WM_ACTION_CLOSE* ]] || fail "$compositor: $what cannot be closed: $actions"
    [[ $actions != *MAXIMIZE* && $actions != *FULLSCREEN* ]] ||
        fail "$compositor: $what, of a fixed size, may be maximised: $actions"

    # Centred over the game's frame as CentreDialog centres: the game is well inside the
    # screen, so nothing pushes the dialog.
    frame_of "$w" "$what"
    fx=$FX fy=$FY fw=$FW fh=$FH
    frame_of "$main" "the game's window"
    mx=$FX my=$FY mw=$FW mh=$FH
    ex=$(((2 * mx + mw - fw) / 2)) ey=$(((2 * my + mh - fh) / 2))
    echo "$compositor: $what ${fw}x$fh at $fx,$fy; the game ${mw}x$mh at $mx,$my; centred it would be at $ex,$ey"
    ((fx - ex <= 2 && ex - fx <= 2 && fy - ey <= 2 && ey - fy <= 2)) ||
        fail "$compositor: $what is not centred over the game"
    shot "$3"

    # A real click on the game's Game menu opens nothing: the dialog stays up over the game,
    # and is the active window (mutter), or becomes it at a click on its title bar (KWin
    # makes the game's frame active and leaves the dialog over it).
    read -r cx cy < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
    click_at $((cx + 20)) $((cy + 8))
    wait_menu open 15 && fail "$compositor: a click on the game opened its menu while $what is up"
    viewable "$w" || fail "$compositor: $what went away at a click on the game"
    stacked_above "$w" "$main" || fail "$compositor: $what went under the game at a click on it"
    if ! wait_active "$w" 20; then
        echo "$compositor: the game's frame is active after a click on it, $what over it"
        click_at $((fx + fw / 2)) $((fy + 8))
        wait_active "$w" || fail "$compositor: $what is not active after a click on its title bar"
    fi

    # Minimised, as the manager's button does: the game goes too (no game that looks alive
    # but answers nothing), or the manager refuses. The game's window, activated as the task
    # bar does, brings both back with the dialog active.
    xdotool windowminimize "$w"
    for _ in $(seq 15); do
        iconic "$w" && break
        sleep 0.1
    done
    if iconic "$w"; then
        for _ in $(seq 30); do
            iconic "$main" && break
            sleep 0.1
        done
        iconic "$main" || fail "$compositor: $what was minimised and the game's window left behind it"
        xdotool windowactivate "$main" 2>/dev/null
        wait_active "$w" || fail "$compositor: $what did not come back active with the game"
        viewable "$w" || fail "$compositor: $what is still hidden with the game back"
        echo "$compositor: $what minimised takes the game along, and comes back with it"
    else
        echo "$compositor: $compositor does not minimise $what"
    fi
}

# The Variations dialog, ended by Alt+F4, then opened again and ended by wmctrl -c.
dialog=$(open_from_menu v "Game Variations") || fail "$compositor: the Variations dialog did not open"
check_dialog "$dialog" "the Variations dialog" variations
close_by_manager "$dialog" alt+F4 "the Variations dialog"
check_focus_back "the Variations dialog (Alt+F4)"
dialog=$(open_from_menu v "Game Variations") || fail "$compositor: the Variations dialog did not open again"
close_by_manager "$dialog" "wmctrl -c" "the Variations dialog"
check_focus_back "the Variations dialog (wmctrl -c)"

# The message box, ended by wmctrl -c, then by Alt+F4.
open_message_box
check_dialog "$box" "the message box" message-box
close_by_manager "$box" "wmctrl -c" "the message box"
check_focus_back "the message box (wmctrl -c)"
open_message_box
close_by_manager "$box" alt+F4 "the message box"
check_focus_back "the message box (Alt+F4)"

# Game > Exit with a real click on the menu and the key E: the game ends with 0.
read -r cx cy < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
click_at $((cx + 20)) $((cy + 8))
wait_menu open || fail "$compositor: a click on Game opened no menu"
keys e
program_ended "$game_pid" 100 || fail "$compositor: the game is still running after Game > Exit"
game_pid=
for _ in $(seq 50); do
    [[ -s $work/game.status ]] && break
    sleep 0.1
done
[[ $(cat "$work/game.status" 2>/dev/null) == 0 ]] || fail "$compositor: the game ended with '$(cat "$work/game.status" 2>/dev/null)'"
grep -q . "$work/game.log" && { echo "--- program output:"; cat "$work/game.log"; }
echo "PASS: the game under $compositor's Wayland through XWayland: dialogs centred, modal, closed by the manager, the game active after each"
