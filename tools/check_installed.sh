#!/usr/bin/env bash
# Installs the built Debian package with apt, looks at what it put on the machine (desktop
# entry, metadata, icons, manual pages), plays the installed game under Xvfb (its window
# comes up, Help shows our help file, Game > Exit ends it with 0), runs the installed
# solver on one seed, then purges the package and checks that nothing of it is left.
# Runs as root or through sudo; a tollvane package installed before is purged first.
# Usage: tools/check_installed.sh [dist/tollvane_VERSION_ARCH.deb]
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deb=${1:-$(ls "$here"/dist/tollvane_*.deb 2>/dev/null | head -n1)}
[[ -f $deb ]] || { echo "usage: tools/check_installed.sh PACKAGE.deb (none in dist/)"; exit 2; }
deb=$(realpath "$deb")
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"

source "$here/tests/e2e/x_session.sh"
open_work_folder
installed() { dpkg-query -W -f='${Status}' tollvane 2>/dev/null | grep -q 'ok installed'; }
apt() { DEBIAN_FRONTEND=noninteractive $sudo apt-get "$@" </dev/null; }

# --- 1. Install with apt, which brings in what the package depends on.
if dpkg-query -W tollvane >/dev/null 2>&1; then
    echo "purging the tollvane package installed before"
    apt purge -y tollvane || fail "cannot purge the tollvane installed before"
fi
apt install -y "$deb" || fail "apt-get install $deb failed"
installed || fail "tollvane is not installed after apt-get install"
dpkg -L tollvane | grep -v '^/\.$' >"$work/files"
echo "installed $(basename "$deb"): $(wc -l <"$work/files") paths"

# --- 2. What the desktop and the manual read.
for path in /usr/games/tollvane /usr/games/tollvane-solve /usr/share/tollvane/tollvane.hlp \
    /usr/share/applications/tollvane.desktop \
    /usr/share/metainfo/invalid.tollvane.tollvane.metainfo.xml \
    /usr/share/man/man6/tollvane.6.gz /usr/share/man/man6/tollvane-solve.6.gz \
    /usr/share/doc/tollvane/copyright /usr/share/doc/tollvane/changelog.gz; do
    grep -qx "$path" "$work/files" || fail "the package does not carry $path"
done
desktop-file-validate /usr/share/applications/tollvane.desktop || fail "desktop entry not valid"
appstreamcli validate /usr/share/metainfo/invalid.tollvane.tollvane.metainfo.xml ||
    fail "AppStream metadata not valid"
for size in 16 22 24 32 48 64 128 256; do
    icon=/usr/share/icons/hicolor/${size}x${size}/apps/tollvane.png
    [[ $(identify -format '%wx%h' "$icon" 2>/dev/null) == "${size}x$size" ]] ||
        fail "$icon is missing or not $size pixels square"
done
for page in tollvane tollvane-solve; do
    man --warnings -E UTF-8 -l -Tutf8 -Z "/usr/share/man/man6/$page.6.gz" 2>"$work/man.err" \
        >/dev/null && [[ ! -s $work/man.err ]] || fail "man page $page: $(cat "$work/man.err")"
done
# The menu starts the game by the name in Exec, found in the PATH a Debian user has.
exec_name=$(sed -n 's/^Exec=//p' /usr/share/applications/tollvane.desktop)
[[ $(PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games command -v "$exec_name") == \
    /usr/games/tollvane ]] || fail "the menu entry's Exec=$exec_name is not /usr/games/tollvane"
echo "desktop entry, metadata, icons and manual pages are valid"

# --- 3. The installed game under Xvfb, with a settings folder of its own. strace records
# which files it opens, to tell that Help showed the installed help file.
start_xvfb
mkdir -p "$work/config" "$work/run"
(
    cd "$work/run" || exit 1
    XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb exec strace -f -qq --seccomp-bpf \
        -e trace=open,openat -e signal=none -o "$work/opened" /usr/games/tollvane
) >"$work/game.log" 2>&1 &
game_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tollvane$' | head -n1)
[[ -n $window ]] || fail "no window called Tollvane appeared"
echo "the installed game's window $window is up on $DISPLAY"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X Y WIDTH HEIGHT
sleep 4  # the logo stays three seconds before the deal

# Information > Help from the keyboard; a second try if a busy machine lost the keys.
help_window=
for attempt in 1 2; do
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 5))
    sleep 0.2
    xdotool key alt+i
    sleep 0.5
    xdotool key h
    help_window=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tollvane Help$' |
        head -n1)
    [[ -n $help_window ]] && break
    xdotool key Escape
done
[[ -n $help_window ]] || fail "Information > Help showed no help viewer"
# The game names the file as it found it, from its own folder (/usr/games/../share/...).
opened_help=$(sed -n 's/.*open[a-z]*(.*"\([^"]*tollvane\.hlp\)", O_RDONLY.* = [0-9][0-9]*$/\1/p' \
    "$work/opened" | head -n1)
[[ -n $opened_help && $(realpath "$opened_help") == /usr/share/tollvane/tollvane.hlp ]] ||
    fail "the help viewer did not open /usr/share/tollvane/tollvane.hlp (opened: $opened_help)"
sleep 0.5
import -window "$help_window" "$work/help.png"
colours=$(convert "$work/help.png" -format '%k' info:)
((colours > 2)) || fail "the help viewer shows nothing ($colours colours)"
echo "Help shows $opened_help in window $help_window ($colours colours)"

exit_by_menu_with_zero "$window" $((Y + 10)) "the installed game"
echo "Game > Exit ended the installed game with 0"

# --- 4. The installed solver on one seed: its verdict on the first line, 0 or 1 for it.
timeout 300 /usr/games/tollvane-solve --seed 1 --rule 1 >"$work/solve.out" 2>"$work/solve.err"
status=$?
verdict=$(head -n1 "$work/solve.out")
[[ ($status == 0 || $status == 1) && $verdict =~ ^(winnable|not\ winnable) ]] ||
    fail "tollvane-solve --seed 1 --rule 1 ended with $status: $verdict $(cat "$work/solve.err")"
echo "tollvane-solve --seed 1 --rule 1: $verdict (exit $status)"

# --- 5. Purge, and nothing of the package is left: every file it listed is gone, and a
# folder it listed stays only when it is not empty or another package has it too.
apt purge -y tollvane || fail "apt-get purge tollvane failed"
dpkg-query -W tollvane >/dev/null 2>&1 && fail "dpkg still knows tollvane after the purge"
left=0
while read -r path; do
    if [[ -d $path && ! -L $path ]]; then
        if [[ -z $(ls -A "$path") ]] && ! dpkg -S "$path" >/dev/null 2>&1; then
            echo "left behind: the empty folder $path"
            left=$((left + 1))
        fi
    elif [[ -e $path || -L $path ]]; then
        echo "left behind: $path"
        left=$((left + 1))
    fi
done <"$work/files"
((left == 0)) || fail "$left paths of the package are left after the purge"
echo "PASS: purged, none of the $(wc -l <"$work/files") paths of the package is left"
