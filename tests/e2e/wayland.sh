#!/usr/bin/env bash
# The game native on Wayland, under weston's headless backend with a socket of its own: it
# comes up, the Variations dialog and a message box open over it and end, and Game > Exit
# ends it with 0. Weston's headless backend has no seat (no keyboard or mouse to send), so
# the game is driven through its accessibility tree, which also tells how its windows and
# controls are reported. Screenshots come from weston's screenshooter.
#
# Where a window goes is the compositor's choice on Wayland: the game cannot place its
# dialogs. What it can do is name the game as each dialog's parent before the dialog is
# first shown, so that a compositor that puts a dialog over its parent can; the protocol
# log tells that it did. Weston's desktop shell (10) places every new window
# at a place of its own within the screen, parent or not, so the screenshots show the
# dialogs on the screen, but not necessarily over the game.
#
# Usage: wayland.sh <tollvane program> [folder to keep screenshots in]
set -uo pipefail

program=$(realpath "$1")
keep=${2:-}
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

source "$here/x_session.sh"
require_tools weston weston-screenshooter dbus-run-session timeout convert
python=/usr/bin/python3
if ! "$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
    echo "SKIP: python3-gi with gir1.2-atspi-2.0 is not installed"
    exit 77
fi
if ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
    echo "SKIP: Qt's Wayland plugin (qt6-wayland) is not installed"
    exit 77
fi
# The accessibility bus lives in a D-Bus session: one of our own around the whole test.
if [[ -z ${TOLLVANE_IN_DBUS:-} ]]; then
    TOLLVANE_IN_DBUS=1 exec dbus-run-session -- bash "${BASH_SOURCE[0]}" "$@"
fi
open_work_folder "$keep"

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=tollvane-$$
weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 --socket="$socket" \
    --no-config --debug --log="$work/weston.log" >"$work/weston.out" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    [[ -S $XDG_RUNTIME_DIR/$socket ]] && break
    sleep 0.1
done
[[ -S $XDG_RUNTIME_DIR/$socket ]] || fail "weston did not start: $(tail -n 5 "$work/weston.log")"
export WAYLAND_DISPLAY=$socket

# Without a seat, Qt 6.4's Wayland text input dereferences a missing keyboard when an edit
# field draws its caret: no input method for this test (a real session has a seat).
mkdir -p "$work/config" "$work/run"
(
    cd "$work/run" || exit 1
    XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=wayland QT_IM_MODULE=none \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 WAYLAND_DEBUG=client exec "$program"
) >"$work/game.log" 2>"$work/protocol.log" &
game_pid=$!

drive() { "$python" "$here/drive_by_accessibility.py" "$@" || fail "driving the game: $*"; }
shot() {  # name
    (cd "$work" && rm -f wayland-screenshot-*.png && timeout 20 weston-screenshooter >/dev/null 2>&1)
    local taken
    taken=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -n1)
    [[ -n $taken ]] || fail "weston took no screenshot"
    mv "$taken" "$work/wayland-$1.png"
}

drive roles variations
shot variations
drive cancel message-box
shot message-box
drive ok exit
program_ended "$game_pid" 100 || fail "the game is still running after Game > Exit"
wait "$game_pid"
status=$?
game_pid=
((status == 0)) || fail "the game ended with $status"
# The protocol log holds the program's own messages too, among the requests and events.
grep -v '^\[' "$work/protocol.log" >>"$work/game.log"
grep -i 'xcb\|x11' "$work/game.log" && fail "the game touched X11 on Wayland"
"$python" "$here/transient_parents.py" "$work/protocol.log" >"$work/parents"
for title in "Game Variations" "Load Game from File" "ERROR"; do
    grep -q "^$title	" "$work/parents" || fail "no window titled $title: $(cat "$work/parents")"
    grep "^$title	" "$work/parents" | grep -qv "	Tollvane	early$" &&
        fail "$title was not shown as the game's own: $(cat "$work/parents")"
done
grep -q "^Tollvane	-	-$" "$work/parents" || fail "the game's window has a parent: $(cat "$work/parents")"
echo "every dialog and message box named the game as its parent before it was shown"
echo "PASS: the game on Wayland: Variations and a message box of its own, Game > Exit with 0"
