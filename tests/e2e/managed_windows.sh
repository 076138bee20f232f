# The game's windows as an X window manager keeps them, for the scripts that check a manager
# (sourced after x_session.sh). Queries and requests go to the X server in $DISPLAY; what a
# person types goes through keys and type_text, which a script whose keyboard is elsewhere
# (a compositor nested in another X server) defines anew. Failures name $manager.

keys() { xdotool key --clearmodifiers "$@"; }
type_text() { xdotool type --delay 20 "$1"; }

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# wait_window TITLE: the visible window of that title, within thirty seconds (a loaded machine
# may take seconds to start the game and have the manager map it).
wait_window() {
    local w
    for _ in $(seq 300); do
        w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        [[ -n $w ]] && { echo "$w"; return 0; }
        sleep 0.1
    done
    return 1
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

stacked_above() {  # upper lower: true when upper lies above lower in the manager's stacking
    xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ',' |
        awk -v u="$1" -v l="$2" '{for (i = 1; i <= NF; i++) {if ($i + 0 == u) pu = i; if ($i + 0 == l) pl = i}}
            END {exit !(pu > pl && pl > 0)}'
}

active_window() {  # the first value: xfwm4 puts a second one after it
    xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p'
}

# wait_active WINDOW [TENTHS]: true once the manager names it the active window (within five
# seconds unless told).
wait_active() {
    local active
    for _ in $(seq "${2:-50}"); do
        active=$(active_window)
        [[ -n $active ]] && ((active == $1)) && return 0
        sleep 0.1
    done
    return 1
}

# Asks the manager to make W the active window until it is (five seconds at most).
activate() {  # window
    local active
    for _ in $(seq 25); do
        xdotool windowactivate "$1" >/dev/null 2>&1
        for _ in 1 2; do
            sleep 0.1
            active=$(active_window)
            [[ -n $active ]] && ((active == $1)) && return 0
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
            keys alt+F4
        else
            wmctrl -i -c "$1"
        fi
        wait_gone "$1" && return 0
        echo "$manager: $3 still up after $2, try $try"
    done
    fail "$manager: $3 did not end by $2"
}

# Game > KEY from the keyboard until the window TITLE is up; prints the window. The game
# takes no input while its logo shows, and keys sent meanwhile all count once it is done:
# a second try comes only after a long wait, or it would open a second dialog from inside
# the first.
open_from_menu() {  # key title
    local w
    for _ in 1 2 3; do
        activate "$main" || xdotool windowfocus "$main" 2>/dev/null
        keys alt+g
        sleep 0.3
        keys "$1"
        for _ in $(seq 100); do
            w=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -n1)
            [[ -n $w ]] && { echo "$w"; return 0; }
            sleep 0.1
        done
        keys Escape Escape
    done
    return 1
}

# A message box, into box: Load of a file that is not there says "Fail to open file."
# under "ERROR".
open_message_box() {
    local name
    name=$(open_from_menu l "Load Game from File") || fail "$manager: the Load dialog did not open"
    type_text "no-such-file"
    keys Tab space
    wait_gone "$name" || fail "$manager: the Load dialog did not end with OK"
    box=$(wait_window ERROR) || fail "$manager: no message box after loading a missing file"
}
