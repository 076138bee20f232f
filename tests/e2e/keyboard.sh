#!/usr/bin/env bash
# The game from the keyboard alone, under openbox: in every dialog the focused control shows
# its focus mark (each Tab gives a dialog that looks different, a message box's OK is marked
# from the start), Enter and Escape leave Variations and the name dialog open, and F10 opens
# the menu bar at Game.
#
# Usage: keyboard.sh <tollvane program> [folder to keep screenshots in]
set -uo pipefail

program=$(realpath "$1")
keep=${2:-}

source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
require_tools Xvfb openbox xdotool xprop xwininfo import identify timeout
open_work_folder "$keep"

start_xvfb 1024x768
start_openbox
start_game_dealt

# shot WINDOW NAME: the window's pixels into $work/NAME.png; prints their signature.
shot() {
    import -window "$1" "$work/$2.png" && identify -format '%#' "$work/$2.png"
}
# open_dialog MENU-KEY ITEM-KEY WHAT: the dialog a menu item opens; prints its window.
open_dialog() {
    local dialog
    xdotool key "alt+$1"
    sleep 0.4
    xdotool key "$2"
    dialog=$(wait_transient)
    [[ -n $dialog ]] || fail "$3 did not open"
    sleep 0.3
    echo "$dialog"
}
# tab_shot WINDOW NAME BEFORE: Tab, then screenshots until the window no longer looks as
# BEFORE (a signature), three seconds at most on a busy machine; prints the last signature.
tab_shot() {
    local sig
    xdotool key Tab
    for _ in $(seq 30); do
        sleep 0.1
        sig=$(shot "$1" "$2")
        [[ -n $sig && $sig != "$3" ]] && break
    done
    echo "$sig"
}
# tab_round WINDOW NAME PRESSES: a screenshot after each of that many Tab presses; every one
# must differ from every other, as the focus mark moves on.
tab_round() {
    local window=$1 name=$2 presses=$3 i sig
    local -A seen=()
    sig=$(shot "$window" "$name")
    for ((i = 1; i <= presses; ++i)); do
        sig=$(tab_shot "$window" "$name-tab$i" "$sig")
        [[ -n $sig ]] || fail "no screenshot of $name"
        [[ -z ${seen[$sig]:-} ]] ||
            fail "$name looks the same after Tab $i as after Tab ${seen[$sig]}: no focus mark moved"
        seen[$sig]=$i
    done
    echo "$name: $presses Tab presses, $presses different pictures"
}
# marked_from_start WINDOW NAME WHAT: a window whose one button has the focus looks the same
# after Tab (the focus stays there) as before: the mark was there from the start. Its OK
# (Return) then ends it.
marked_from_start() {
    local first
    first=$(shot "$1" "$2")
    xdotool key Tab
    sleep 0.3
    [[ $(shot "$1" "$2-tab") == "$first" ]] || fail "the OK of $3 was not marked before Tab"
    xdotool key Return
    wait_gone "$1" || fail "OK did not end $3"
}
# stays_open WINDOW WHAT KEY...: the keys do not end the dialog.
stays_open() {
    local window=$1 what=$2
    shift 2
    xdotool key "$@"
    sleep 0.5
    xwininfo -id "$window" 2>/dev/null | grep -q IsViewable || fail "$* ended $what"
}

# Variations: the rules' group, the check box and the three buttons are five stops.
dialog=$(open_dialog g v "the Variations dialog")
tab_round "$dialog" variations 5
stays_open "$dialog" "the Variations dialog" Return Escape
xdotool key alt+c
wait_gone "$dialog" || fail "Cancel did not end the Variations dialog"

# About: OK is its one stop and keeps the focus through Tab.
dialog=$(open_dialog i a "the About box")
marked_from_start "$dialog" about "the About box"

# The name dialog: from the name to OK, then to Cancel (the name's caret blinks, so only the
# two buttons are compared).
dialog=$(open_dialog g s "the Save dialog")
stays_open "$dialog" "the Save dialog" Return Escape
xdotool key Tab
sleep 0.3
on_ok=$(shot "$dialog" name-ok)
[[ $(tab_shot "$dialog" name-cancel "$on_ok") != "$on_ok" ]] ||
    fail "the name dialog looks the same on OK and on Cancel"
xdotool key space
wait_gone "$dialog" || fail "Cancel did not end the Save dialog"
echo "About and the name dialog show where the focus is"

# A message box: OK has the focus and shows it from the start, so Tab changes nothing.
dialog=$(open_dialog g l "the Load dialog")
xdotool type no-such-file
xdotool key Tab space
wait_gone "$dialog" || fail "the Load dialog did not close"
box=$(wait_transient)
[[ -n $box ]] || fail "no message box after loading a missing file"
sleep 0.3
marked_from_start "$box" box "the message box"
echo "a message box's OK is marked from the start"

# F10: the Game menu drops down (a popup of the game's, laid over the screen by Qt itself);
# Escape twice leaves the menu bar.
xdotool windowactivate --sync "$main" 2>/dev/null || true
popup() {  # the game's visible override-redirect window, if any
    local w
    for w in $(xwininfo -root -children | awk '/"tollvane"/ {print $1}'); do
        xwininfo -id "$w" | grep -q 'Override Redirect State: yes' &&
            xwininfo -id "$w" | grep -q IsViewable && { echo "$w"; return; }
    done
}
[[ -z $(popup) ]] || fail "a menu is open before F10"
xdotool key F10
menu=
for _ in $(seq 30); do
    menu=$(popup)
    [[ -n $menu ]] && break
    sleep 0.1
done
import -window root "$work/f10.png"
[[ -n $menu ]] || fail "F10 opened no menu"
# The Game menu lies under Game, at the menu bar's left end.
eval "$(xdotool getwindowgeometry --shell "$main")"
menu_x=$(xwininfo -id "$menu" | awk '/Absolute upper-left X:/ {print $4}')
((menu_x >= X && menu_x < X + 20)) || fail "the menu F10 opened lies at x $menu_x, not under Game at $X"
xdotool key Escape Escape
sleep 0.3
[[ -z $(popup) ]] || fail "Escape did not close the menu F10 opened"
echo "F10 opens the Game menu"

eval "$(xdotool getwindowgeometry --shell "$main")"
exit_by_menu_with_zero "$main" $((Y + 8)) "the program"
echo "PASS: focus marks in every dialog, Enter and Escape keep the dialogs, F10 opens the menu"
