#!/usr/bin/env bash
# Plays the real program in a virtual X server, as a person would: the window comes up with
# its menu, the logo shows, the dealt table follows, one click moves a card as the rules
# say, and Game > Exit ends the program with exit code 0.
#
# Usage: play.sh <tollvane program> <resources/art folder> [folder to keep screenshots in]
set -uo pipefail

program=$(realpath "$1")
art=$(realpath "$2")
keep=${3:-}

source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
require_tools Xvfb xdotool import convert identify md5sum timeout
open_work_folder "$keep"

# --- A virtual screen.
start_xvfb

# --- The program, with a settings folder of its own that starts empty.
start_game

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tollvane$' | head -n1)
[[ -n $window ]] || fail "no window called Tollvane appeared"
echo "window $window on $DISPLAY"

shot() { import -window root "$work/$1.png" && convert "$work/$1.png" "$work/$1.ppm"; }

# md5 of a rectangle of an image, as raw 8-bit RGB.
crop_hash() {  # file width height x y
    convert "$1" -crop "${2}x${3}+${4}+${5}" +repage -depth 8 rgb:- | md5sum | cut -c1-32
}
whole_hash() { convert "$1" -depth 8 rgb:- | md5sum | cut -c1-32; }

# The bounding box of the table green, RGB(0, 127, 0): prints "width height x y".
green_box() {
    convert "$1" -fill black +opaque 'rgb(0,127,0)' -fill white -opaque 'rgb(0,127,0)' \
        -format '%@' info: | tr 'x+' '  '
}

# --- The card images as the game draws them: whole faces and the left quarter that a
# covered card of a column shows.
declare -A face_of strip_of
metrics() {  # class: sets W H CG RG
    case $1 in
    3) W=71 H=96 CG=8 RG=6 ;;
    2) W=51 H=70 CG=6 RG=4 ;;
    1) W=39 H=27 CG=4 RG=2 ;;
    esac
}
art_file() {  # class number -> the art file of that image
    local name
    name=$(printf 'card%d%02d.bmp' "$1" "$2")
    find "$art" -maxdepth 1 -iname "$name" | head -n1
}
load_faces() {  # class
    metrics "$1"
    face_of=()
    strip_of=()
    local n file
    for n in $(seq 0 51); do
        file=$(art_file "$1" "$n")
        [[ -n $file ]] || fail "no card image $n of class $1 in $art"
        face_of[$(whole_hash "$file")]=$n
        strip_of[$(crop_hash "$file" $((W / 4)) "$H" 0 0)]=$n
    done
}

# Places on the table, in client coordinates, as the game lays them out.
pile_x() {  # pile index
    local pile=$1 index=$2
    if ((pile < 4)); then
        echo $(((index * W) / 4))
    elif ((pile < 8)); then
        echo $(((13 * W) / 2 + (index * W) / 4 + CG))
    else
        echo $(((11 * W) / 2))
    fi
}
pile_y() {  # pile
    local row=$(($1 % 4))
    echo $((row * (H + RG) + RG))
}

# What lies at a place: the card code whose face (or, with "strip", whose left quarter) is
# there exactly, or "-" for anything else.
card_at() {  # screenshot pile index [strip]
    local x y hash
    x=$((client_x + $(pile_x "$2" "$3")))
    y=$((client_y + $(pile_y "$2")))
    if [[ ${4:-} == strip ]]; then
        hash=$(crop_hash "$1" $((W / 4)) "$H" "$x" "$y")
        echo "${strip_of[$hash]:--}"
    else
        hash=$(crop_hash "$1" "$W" "$H" "$x" "$y")
        echo "${face_of[$hash]:--}"
    fi
}

# Reads the whole table of a screenshot into column_cards[pile] (codes, bottom first) and
# foundation_top[pile]; a column is read card by card until a place shows no card.
declare -A column_cards foundation_top
read_table() {  # screenshot
    local pile index card last
    for pile in 8 9 10 11; do foundation_top[$pile]=$(card_at "$1" "$pile" 0); done
    for pile in 0 1 2 3 4 5 6 7; do
        column_cards[$pile]=""
        for index in $(seq 0 51); do
            last=$(card_at "$1" "$pile" "$index")
            if [[ $last != - ]]; then  # the last card, seen whole
                column_cards[$pile]+="$last "
                break
            fi
            card=$(card_at "$1" "$pile" "$index" strip)
            [[ $card != - ]] || break
            column_cards[$pile]+="$card "
        done
    done
}

# --- 1. The window and its menu bar, then the logo, within the logo's three seconds.
logo_file=$(find "$art" -maxdepth 1 -iname 'logo.bmp' | head -n1)
[[ -n $logo_file ]] || fail "no logo.bmp in $art"
logo_hash=$(whole_hash "$logo_file")
read -r logo_w logo_h < <(identify -format '%w %h' "$logo_file")

eval "$(xdotool getwindowgeometry --shell "$window")"  # X Y WIDTH HEIGHT of the window
saw_logo=no
for attempt in $(seq 40); do
    shot logo
    read -r gw gh gx gy < <(green_box "$work/logo.ppm")
    if ((gw > 300)); then
        client_x=$((gx - 1)) client_y=$((gy - 1))
        client_w=$((gw + 1)) client_h=$((Y + HEIGHT - client_y))
        # The logo sits in the middle of the client area; the status line covers the
        # bottom of it, so its exact height is not known here: look a few rows around.
        lx=$((client_x + (client_w - logo_w) / 2))
        for dy in 0 -1 1 -2 2 -3 3 -4 4 -5 5 -6 6 -8 8 -10 10 -12 12; do
            ly=$((client_y + (client_h - logo_h) / 2 + dy))
            if [[ $(crop_hash "$work/logo.ppm" "$logo_w" "$logo_h" "$lx" "$ly") == "$logo_hash" ]]; then
                saw_logo=yes
                break 2
            fi
        done
    fi
    sleep 0.1
done
[[ $saw_logo == yes ]] || fail "the logo was not seen on the green table"
echo "logo seen at $lx,$ly (client $client_x,$client_y ${client_w}x$client_h)"

menu_h=$((client_y - Y))
((menu_h >= 10)) || fail "no menu bar above the table (client top $client_y, window top $Y)"
menu_colours=$(convert "$work/logo.ppm" -crop "${WIDTH}x${menu_h}+${X}+${Y}" +repage \
    -format '%k' info:)
((menu_colours > 2)) || fail "the menu bar shows nothing ($menu_colours colours)"

# --- 2. The dealt table: the first rule shown on a first run is Tollvane, so the four aces
# lie on the foundations and 48 cards in the columns, six to a column.
dealt=no
for attempt in $(seq 60); do
    sleep 0.25
    shot table
    read -r gw gh gx gy < <(green_box "$work/table.ppm")
    ((gw > 300)) || continue
    client_x=$((gx - 1)) client_y=$((gy - 1))
    for class in 3 2 1; do
        [[ ${loaded_class:-} == "$class" ]] || { load_faces "$class"; loaded_class=$class; }
        if [[ $(card_at "$work/table.ppm" 8 0) != - ]]; then dealt=yes; break 2; fi
    done
done
[[ $dealt == yes ]] || fail "no dealt table appeared"
echo "table dealt with card size class $class"

read_table "$work/table.ppm"
declare -A seen
count=0
for pile in 8 9 10 11; do
    top=${foundation_top[$pile]}
    [[ $top != - ]] || fail "foundation $pile shows no card"
    ((top % 13 == 0)) || fail "foundation $pile shows card $top, not an ace"
    seen[$top]=1
    count=$((count + 1))
done
for pile in 0 1 2 3 4 5 6 7; do
    read -ra cards <<<"${column_cards[$pile]}"
    ((${#cards[@]} == 6)) || fail "column $pile shows ${#cards[@]} cards: ${column_cards[$pile]}"
    for card in "${cards[@]}"; do
        [[ -z ${seen[$card]:-} ]] || fail "card $card shows twice"
        seen[$card]=1
        count=$((count + 1))
    done
done
((count == 52)) || fail "$count cards on the table"
echo "all 52 cards where the layout puts them"

# --- 3. One click on the last card of a column: it goes to the first pile that takes it (a
# foundation, then a column holding cards; no column is empty yet), or stays put. The
# column clicked is the first whose card the rules send somewhere, so that a move is seen
# whenever the deal has one; column 0 otherwise.
auto_target() {  # card source-column -> the pile that takes it, or "none"
    local card=$1 source=$2 pile top cards
    for pile in 8 9 10 11; do
        top=${foundation_top[$pile]}
        if ((card / 13 == top / 13 && card % 13 == top % 13 + 1)); then echo "$pile"; return; fi
    done
    for pile in 0 1 2 3 4 5 6 7; do
        ((pile != source)) || continue
        read -ra cards <<<"${column_cards[$pile]}"
        if ((card % 13 + 1 == ${cards[5]} % 13)); then echo "$pile"; return; fi
    done
    echo none
}
source_column=0
for pile in 0 1 2 3 4 5 6 7; do
    read -ra cards <<<"${column_cards[$pile]}"
    if [[ $(auto_target "${cards[5]}" "$pile") != none ]]; then source_column=$pile; break; fi
done
read -ra before <<<"${column_cards[$source_column]}"
clicked=${before[5]}
target=$(auto_target "$clicked" "$source_column")
echo "clicking card $clicked, last of column $source_column; the rules send it to: $target"

cx=$((client_x + $(pile_x "$source_column" 5) + W / 2))
cy=$((client_y + $(pile_y "$source_column") + H / 2))
xdotool mousemove "$cx" "$cy" click 1
if [[ $target == none ]]; then
    # A card that stays gives nothing to wait for: look after a second and a half.
    sleep 1.5
else
    # A card that moves changes the screen; give a busy machine time to repaint it.
    for _ in $(seq 20); do
        sleep 0.25
        shot clicked
        cmp -s "$work/table.ppm" "$work/clicked.ppm" || break
    done
    sleep 0.25
fi
shot clicked
read_table "$work/clicked.ppm"
read -ra after <<<"${column_cards[$source_column]}"
if [[ $target == none ]]; then
    [[ ${column_cards[$source_column]} == "${before[*]} " ]] ||
        fail "the card moved: column $source_column is now ${column_cards[$source_column]}"
else
    [[ "${after[*]}" == "${before[*]:0:5}" ]] ||
        fail "column $source_column shows ${column_cards[$source_column]}"
    if ((target >= 8)); then
        [[ ${foundation_top[$target]} == "$clicked" ]] ||
            fail "foundation $target shows ${foundation_top[$target]}, not $clicked"
    else
        read -ra cards <<<"${column_cards[$target]}"
        ((${#cards[@]} == 7)) && [[ ${cards[6]} == "$clicked" ]] ||
            fail "column $target is ${column_cards[$target]}, without $clicked on top"
    fi
fi
echo "the click did what the rules say"

# --- 4. Game > Exit; the program ends with 0.
exit_by_menu_with_zero "$window" $((Y + menu_h / 2)) "the program"
echo "PASS: Game > Exit ended the program with 0"
