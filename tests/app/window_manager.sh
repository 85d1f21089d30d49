#!/usr/bin/env bash
# The real program under a window manager (openbox on a private X server):
#  - it ends after the help was opened: Exit from the main window, the close
#    button, Escape in the help then Exit, and SIGTERM with help open;
#  - `kestrine DIR` opens the search sheet above the main window, active.
# With SHOTS=folder, the sheet on top is saved there as sheet-on-top.png.
# Usage: window_manager.sh path/to/kestrine
set -uo pipefail

# Everything below runs inside one X server with openbox.
inner() {
    set -uo pipefail
    local app=$1 work=$2 shots=${3:-}
    local failures=0
    fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
    openbox >/dev/null 2>&1 &
    local wm=$!
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

    # window PID TITLE-REGEX: the id of the program's managed window whose
    # title matches, waiting up to 15 s; empty when none appears.
    window() {
        local id
        for _ in $(seq 150); do
            id=$(wmctrl -lp 2>/dev/null | awk -v p="$1" -v t="$2" '$3 == p { title = ""; for (i = 5; i <= NF; i++) title = title (i > 5 ? " " : "") $i; if (title ~ t) { print $1; exit } }')
            [ -n "$id" ] && { printf '%d\n' "$id"; return; }
            sleep 0.1
        done
    }
    # ends PID SECONDS: whether the process is gone within the time.
    ends() {
        for _ in $(seq $(($2 * 10))); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
        return 1
    }
    stop() {
        kill -KILL "$1" 2>/dev/null
        wait "$1" 2>/dev/null
    }

    # case NAME HOW: opens help with F1 from the main window, then ends the
    # program the way HOW says; the program must be gone 10 s later.
    help_then() {
        local name=$1 how=$2
        "$app" 2>"$work/$name.err" &
        local pid=$!
        local main
        main=$(window $pid '^Kestrine$')
        [ -n "$main" ] || { fail "$name: no main window"; stop $pid; return; }
        xdotool windowactivate --sync "$main" key F1
        local help
        help=$(window $pid 'Help')
        [ -n "$help" ] || { fail "$name: F1 opened no help window"; stop $pid; return; }
        case $how in
        exit) xdotool windowactivate --sync "$main" key ctrl+q ;;
        close) wmctrl -i -c "$main" ;;
        escape) xdotool windowactivate --sync "$help" key Escape
                sleep 0.5
                xdotool windowactivate --sync "$main" key ctrl+q ;;
        term) kill -TERM $pid ;;
        esac
        if ends $pid 10; then
            wait $pid
            local status=$?
            [ "$status" = 0 ] || fail "$name: exit status $status ($(cat "$work/$name.err"))"
        else
            fail "$name: the program was still running 10 s after it was told to end"
            stop $pid
        fi
    }
    help_then help-exit exit
    help_then help-close close
    help_then help-escape escape
    help_then help-term term

    # The sheet of a start with folders: above the main window and active.
    "$app" "$work/tree" 2>"$work/sheet.err" &
    local pid=$!
    local main sheet
    main=$(window $pid '^Kestrine$')
    sheet=$(window $pid 'Search for Duplicate Files')
    if [ -z "$main" ] || [ -z "$sheet" ]; then
        fail "start with a folder: main window '$main', sheet '$sheet'"
    else
        # Give the window manager time to settle what it stacks last.
        sleep 1
        local stacking active
        stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | sed 's/.*# //')
        local mainPos=-1 sheetPos=-1 i=0
        for w in $stacking; do
            [ $((w)) = "$main" ] && mainPos=$i
            [ $((w)) = "$sheet" ] && sheetPos=$i
            i=$((i + 1))
        done
        [ "$sheetPos" -gt "$mainPos" ] || fail "the sheet is stacked below the main window ($stacking)"
        active=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')
        [ $((active)) = "$sheet" ] || fail "the sheet is not the active window"
        [ -n "$shots" ] && import -window root "$shots/sheet-on-top.png"
        # Escape answers the sheet; the program then ends on Exit.
        xdotool windowactivate --sync "$sheet" key Escape
        sleep 0.5
        xdotool windowactivate --sync "$main" key ctrl+q
    fi
    ends $pid 10 || { fail "start with a folder: the program did not end"; stop $pid; }

    kill $wm 2>/dev/null
    [ "$failures" = 0 ] && echo "all passed"
    return $((failures > 0))
}
if [ "${1:-}" = --inner ]; then
    shift
    inner "$@"
    exit
fi

APP=${1:?usage: $0 path/to/kestrine}
export LC_ALL=C.UTF-8 NO_AT_BRIDGE=1
command -v openbox >/dev/null || { echo "openbox is not installed (scripts/deps.sh)"; exit 1; }
WORK=$(mktemp -d /tmp/kestrine-wm-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home/.config" "$WORK/tree/a" "$WORK/tree/b"
echo same >"$WORK/tree/a/x.txt"
echo same >"$WORK/tree/b/x.txt"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --inner "$APP" "$WORK" "${SHOTS:-}"
