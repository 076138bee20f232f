#!/usr/bin/env bash
# The program's windows under a window manager (openbox on a 1024x768 screen), as a person
# sees them: the main window cannot be made smaller than the small cards' table; dialogs and
# message boxes are dialog windows framed with a title and a close button; a message box shows its
# caption whole, and an empty caption as nothing at all; the help viewer opens on the screen,
# comes to the front when help is asked for again and closes with Escape.
#
# Usage: frames.sh <tollvane program> [folder to keep screenshots in]
set -uo pipefail

program=$(realpath "$1")
keep=${2:-}

source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
require_tools Xvfb openbox xdotool xprop xwininfo import convert timeout
open_work_folder "$keep"

shot() { import -window root "$work/$1.png"; }

# --- openbox on a screen of the size where the faults were seen.
start_xvfb 1024x768
start_openbox

start_game_dealt

# An ordinary dialog window, which the window manager lets the person close from its frame
# (whether openbox also offers to minimise it is openbox's choice), and nothing to maximise.
framed_as_dialog() {  # window what
    local actions
    xprop -id "$1" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG' ||
        fail "$2 is not a dialog window: $(xprop -id "$1" _NET_WM_WINDOW_TYPE)"
    actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
    [[ $actions == *_NET_WM_ACTION_CLOSE* ]] || fail "$2 cannot be closed from its frame: $actions"
    [[ $actions != *MAXIMIZE* ]] || fail "$2 offers to be maximised: $actions"
}
client_width() { xwininfo -id "$1" | awk '/Width:/ {print $2}'; }
# The caption's width in openbox's title font (sans, 8 points, bold, at the screen's 96 dpi).
caption_width() {
    convert -font DejaVu-Sans-Bold -density 96 -pointsize 8 label:"$1" -format '%w' info:
}

# --- 1. The main window shrunk as far as it goes still holds the small cards' table
# (11 x 39 + 4 by 4 x 27 + 5 x 2 pixels) and the status line under it.
xdotool windowsize "$main" 1 19
sleep 1
shot smallest
read -r width height < <(xwininfo -id "$main" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
((width >= 433 && height >= 118 + 2 * 15)) || fail "the main window went down to ${width}x$height"
echo "smallest main window: ${width}x$height"
xdotool windowsize "$main" 876 490
sleep 0.5

# --- 2. The Variations dialog: a dialog window with a close button; closed from its frame.
xdotool key alt+g
sleep 0.4
xdotool key v
dialog=$(wait_transient)
[[ -n $dialog ]] || fail "the Variations dialog did not open"
shot variations
framed_as_dialog "$dialog" "the Variations dialog"
xdotool key alt+F4
wait_gone "$dialog" || fail "the Variations dialog did not close from its frame"
echo "Variations: a dialog window with a title and a close button"

# --- 3. Save under an emptied name: the box's title is empty, not the program's name.
xdotool key alt+g
sleep 0.4
xdotool key s
dialog=$(wait_transient)
[[ -n $dialog ]] || fail "the Save dialog did not open"
xdotool key BackSpace Tab space
wait_gone "$dialog" || fail "the Save dialog did not close"
box=$(wait_transient)
[[ -n $box ]] || fail "no message box after saving under an empty name"
shot empty-caption
xprop -id "$box" WM_NAME | grep -qx 'WM_NAME(STRING) = ' || fail "box title: $(xprop -id "$box" WM_NAME)"
xprop -id "$box" _NET_WM_NAME | grep -qx '_NET_WM_NAME(UTF8_STRING) = ' ||
    fail "box title: $(xprop -id "$box" _NET_WM_NAME)"
framed_as_dialog "$box" "the message box"
xdotool key Return
wait_gone "$box" || fail "the message box did not close"
echo "empty caption shown empty"

# --- 4. Captions shown whole: a long file name over a short text, and "ERROR".
# Saves or loads (s or l) under a typed name and checks the box that follows for its caption.
caption_fits() {  # menu-key name caption screenshot
    local dialog box width need
    xdotool key alt+g
    sleep 0.4
    xdotool key "$1"
    dialog=$(wait_transient)
    [[ -n $dialog ]] || fail "the file-name dialog did not open"
    xdotool type "$2"
    xdotool key Tab space
    wait_gone "$dialog" || fail "the file-name dialog did not close"
    box=$(wait_transient)
    [[ -n $box ]] || fail "no message box after $1 of $2"
    shot "$4"
    width=$(client_width "$box")
    need=$(($(caption_width "$3") + 40))  # the frame's icon and close button beside it
    ((width >= need)) || fail "the box captioned $3 is $width pixels wide, its caption needs $need"
    xdotool key Return
    wait_gone "$box" || fail "the message box did not close"
}
long_name=a-rather-long-name-for-a-saved-game.sav
caption_fits s "$long_name" "$long_name" long-caption
caption_fits l no-such-file ERROR error-caption
echo "captions fit their boxes"

# --- 5. Help: the viewer opens wholly on the screen, comes back to the front when help is
# asked for again, and Escape closes it.
xdotool key alt+i
sleep 0.4
xdotool key h
viewer=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tollvane Help$' | head -n1)
[[ -n $viewer ]] || fail "the help viewer did not open"
sleep 0.5
shot help
eval "$(xdotool getwindowgeometry --shell "$viewer")"  # X Y WIDTH HEIGHT of the client
read -r left right top bottom < <(xprop -id "$viewer" _NET_FRAME_EXTENTS | tr -d ',' | awk '{print $3, $4, $5, $6}')
((X - left >= 0 && Y - top >= 0 && X + WIDTH + right <= 1024 && Y + HEIGHT + bottom <= 768)) ||
    fail "the help viewer lies off the screen: ${WIDTH}x$HEIGHT at $X,$Y, frame $left $right $top $bottom"
# The game's icon, not a generic one.
icon_of() { xprop -id "$1" _NET_WM_ICON 2>/dev/null | md5sum | cut -c1-32; }
[[ $(xprop -id "$viewer" _NET_WM_ICON 2>&1) != *"not found"* && $(icon_of "$viewer") == "$(icon_of "$main")" ]] ||
    fail "the help viewer does not carry the game's icon"
xdotool windowactivate --sync "$main"
sleep 0.3
xdotool key alt+i
sleep 0.4
xdotool key h
on_top=no
for _ in $(seq 30); do
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | awk '{print $NF}')
    if ((stacking == viewer)); then on_top=yes; break; fi
    sleep 0.1
done
[[ $on_top == yes ]] || fail "Help did not bring the open viewer to the front"
shot help-again
xdotool windowactivate --sync "$viewer" 2>/dev/null || true
xdotool key Escape
wait_gone "$viewer" || fail "Escape did not close the help viewer"
echo "help viewer on the screen with the game's icon, raised again, closed by Escape"

# --- 6. Game > Exit ends the program with 0.
eval "$(xdotool getwindowgeometry --shell "$main")"
exit_by_menu_with_zero "$main" $((Y + 8)) "the program"
echo "PASS: frames, captions and the help viewer under a window manager"
