#!/usr/bin/env bash
# The real program ends cleanly on SIGTERM when its settings cannot be written
# (a folder named Kestrine.cfg made while it runs): exit status 0, no crash,
# one line on standard error naming the file; on Exit the message is a box,
# which SIGTERM answers. A settings file that is no regular file of a sane
# size (a folder, a pipe, 300 MB, a link to a device) neither holds the start
# nor is replaced. A link keeps its link; UTF-16 with a byte-order mark keeps
# its mark, and without one its encoding, and their settings. A damaged
# settings file opens no assertion dialog.
# Usage: clean_end.sh path/to/kestrine
set -uo pipefail
APP=${1:?usage: $0 path/to/kestrine}
export LC_ALL=C.UTF-8 NO_AT_BRIDGE=1

WORK=$(mktemp -d /tmp/kestrine-end-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run NAME [exit|COMMAND]: starts the program with its own home, waits for its
# window (then runs COMMAND, if given), then sends SIGTERM (and SIGKILL 10 s
# later, a status of 137); leaves
# the exit status in $status, stderr in $WORK/NAME.err. With "exit", Exit is
# chosen (Ctrl+Q) before the SIGTERM, and $WORK/NAME.held says whether the
# program was still running 2 s later.
run() {
    local name=$1 mode=${2:-}
    HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config \
        xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
            "$1" & pid=$!
            # Its window on the screen means its handlers are in place; a
            # fixed wait was too short on a loaded machine (status 143).
            timeout 60 xdotool search --sync --onlyvisible --pid $pid >/dev/null 2>&1
            if [ "$2" = exit ]; then
                xdotool key ctrl+q
                sleep 2
                if kill -0 $pid 2>/dev/null; then echo yes; else echo no; fi >"$3"
            elif [ -n "$2" ]; then
                eval "$2"
            fi
            kill -TERM $pid 2>/dev/null
            for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
            kill -KILL $pid 2>/dev/null
            wait $pid' _ "$APP" "$mode" "$WORK/$name.held" >"$WORK/$name.out" 2>"$WORK/$name.err"
    status=$?
}

mkdir -p "$WORK/home/.config"
run folder "mkdir '$WORK/home/.config/Kestrine.cfg'"
[ "$status" = 0 ] || fail "settings folder: exit status $status (stderr: $(cat "$WORK/folder.err"))"
lines=$(grep -c 'settings could not be saved' "$WORK/folder.err")
[ "$lines" = 1 ] || fail "settings folder: $lines messages about the settings: $(cat "$WORK/folder.err")"

# Exit: the failure is shown in a message box while the window is there (the
# program waits for it), and SIGTERM then answers the box and ends the program.
run box exit
[ "$(cat "$WORK/box.held" 2>/dev/null)" = yes ] || fail "Exit with unwritable settings: the program did not wait for a message"
[ "$status" = 0 ] || fail "SIGTERM with the message box open: exit status $status (stderr: $(cat "$WORK/box.err"))"
lines=$(grep -c 'settings could not be saved' "$WORK/box.err")
[ "$lines" = 0 ] || fail "the message shown in a box was written to standard error as well: $(cat "$WORK/box.err")"
rmdir "$WORK/home/.config/Kestrine.cfg"

# Files that are no settings file: the program starts (a pipe opened for
# reading would wait for a writer forever), ends on SIGTERM, and leaves them.
CFG=$WORK/home/.config/Kestrine.cfg
state() { stat -c '%F %s %i %Y' "$CFG"; readlink "$CFG"; }
for kind in fifo big device folder; do
    case $kind in
        fifo) mkfifo "$CFG" ;;
        big) printf 'File Mask=*.txt\n' >"$CFG"; truncate -s 300M "$CFG" ;;
        device) ln -s /dev/zero "$CFG" ;;
        folder) mkdir "$CFG" ;;
    esac
    before=$(state)
    run "$kind"
    [ "$status" = 0 ] || fail "$kind as settings file: exit status $status (stderr: $(cat "$WORK/$kind.err"))"
    [ "$(state)" = "$before" ] || fail "$kind as settings file was changed: $before -> $(state)"
    rm -rf "$CFG"
done

# A link to the settings in another folder stays a link; the file it points
# to gets the settings.
mkdir -p "$WORK/dotfiles"
printf 'File Mask=*.txt\n' >"$WORK/dotfiles/kestrine.cfg"
ln -s ../../dotfiles/kestrine.cfg "$CFG"
run link
[ "$status" = 0 ] || fail "linked settings: exit status $status"
[ "$(readlink "$CFG")" = ../../dotfiles/kestrine.cfg ] || fail "the settings link was replaced: $(stat -c %F "$CFG")"
grep -qx 'File Mask=\*\.txt' "$WORK/dotfiles/kestrine.cfg" || fail "linked settings lost the file mask"
grep -q '^Drives=' "$WORK/dotfiles/kestrine.cfg" || fail "linked settings were not written to the link's target"
rm -f "$CFG"

# UTF-16LE without a mark: read as such, written back as such.
printf 'File Mask=*.txt\n' | iconv -f UTF-8 -t UTF-16LE >"$CFG"
run utf16bare
[ "$status" = 0 ] || fail "UTF-16 settings without a mark: exit status $status"
iconv -f UTF-16LE -t UTF-8 "$CFG" | grep -qx 'File Mask=\*\.txt' ||
    fail "UTF-16 settings without a mark no longer hold the file mask: $(od -c "$CFG" | head -3)"
iconv -f UTF-16LE -t UTF-8 "$CFG" | grep -q '^Drives=' || fail "UTF-16 settings without a mark were not written back"
rm -f "$CFG"

# UTF-16LE with its mark: "File Mask=*.txt".
printf '\xff\xfe' >"$WORK/home/.config/Kestrine.cfg"
printf 'File Mask=*.txt\n' | iconv -f UTF-8 -t UTF-16LE >>"$WORK/home/.config/Kestrine.cfg"
run utf16
[ "$status" = 0 ] || fail "UTF-16 settings: exit status $status"
head=$(head -c 2 "$WORK/home/.config/Kestrine.cfg" | od -An -tx1 | tr -d ' ')
[ "$head" = fffe ] || fail "UTF-16 settings lost their byte-order mark (they begin with $head)"
tail -c +3 "$WORK/home/.config/Kestrine.cfg" | iconv -f UTF-16LE -t UTF-8 | grep -qx 'File Mask=\*\.txt' ||
    fail "UTF-16 settings no longer hold the file mask"

# A damaged settings file (an empty key, a group header twice): no assertion
# dialog before the window, which would hold the program past SIGTERM.
printf 'File Mask=*.txt\n=value\n[Geometry]\nx=1\n[Geometry]\ny=2\n' >"$WORK/home/.config/Kestrine.cfg"
run damaged
[ "$status" = 0 ] || fail "damaged settings: exit status $status (stderr: $(cat "$WORK/damaged.err"))"
if grep -qi 'assert' "$WORK/damaged.err"; then fail "damaged settings: $(cat "$WORK/damaged.err")"; fi

[ "$failures" = 0 ] && echo "all passed"
exit $((failures > 0))
