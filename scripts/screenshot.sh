#!/usr/bin/env bash
# Takes a screenshot of Kestrine under a private X server (Xvfb).
#
#   scripts/screenshot.sh [--settings FILE] [--out PNG]
#       starts the real program with FILE as its Kestrine.cfg (XDG_CONFIG_HOME
#       points at a temporary folder holding a copy), waits for its window,
#       saves the whole screen as PNG (default screenshots/kestrine.png) and
#       stops the program with SIGTERM, which closes it as Exit does.
#   scripts/screenshot.sh --rows [--out PNG]
#       the main frame holding two groups of results, drawn by the GUI test
#       Screenshot.MainFrameWithTwoGroups (default screenshots/kestrine-rows.png).
#   scripts/screenshot.sh --search [--settings FILE] [--out PNG] FOLDER...
#       a real search: starts the program with the folders on its command
#       line, presses OK in the search window that opens (with xdotool), and
#       saves the main window alone once the results are in (default
#       screenshots/kestrine-search.png).
#   scripts/screenshot.sh --test NAME [--out PNG]
#       the picture the GUI test Screenshot.NAME takes (NAME.png).
#   --screen WxH sets the size of the private screen (default 1280x1024).
#   GTK_THEME and GDK_SCALE pass through, e.g. GTK_THEME=Adwaita:dark.
#
# Build first (scripts/build.sh); BUILD_DIR selects the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
SCREEN="-screen 0 1280x1024x24"

if [ "${1:-}" = "--inner" ]; then
    # Runs inside xvfb-run: $2 the config folder, $3 the PNG.
    XDG_CONFIG_HOME="$2" "$BUILD_DIR/kestrine" &
    pid=$!
    for _ in $(seq 1 100); do
        if command -v xwininfo >/dev/null && xwininfo -root -tree 2>/dev/null | grep -q '"Kestrine"'; then
            break
        fi
        command -v xwininfo >/dev/null || { sleep 3; break; }
        sleep 0.1
    done
    sleep 1 # let it paint
    import -window root "$3"
    kill -TERM "$pid"
    wait "$pid" || true
    exit 0
fi

if [ "${1:-}" = "--inner-search" ]; then
    # Runs inside xvfb-run: $2 the config folder, $3 the PNG, then the folders.
    config=$2
    png=$3
    shift 3
    XDG_CONFIG_HOME="$config" "$BUILD_DIR/kestrine" "$@" &
    pid=$!
    sheet=$(xdotool search --sync --onlyvisible --name '^Search for Duplicate Files$' | head -n1)
    sleep 1
    # OK is the right-most button of the bottom row (Return would go to the
    # path list, which has the focus).
    eval "$(xdotool getwindowgeometry --shell "$sheet")"
    xdotool mousemove --window "$sheet" $((WIDTH - 50)) $((HEIGHT - 25)) click 1
    # The sheet closes, the search runs and the rows are written; then paint.
    while xdotool search --name '^Search for Duplicate Files$' >/dev/null 2>&1; do sleep 0.2; done
    sleep 3
    frame=$(xdotool search --onlyvisible --name '^Kestrine$' | head -n1)
    import -window "$frame" "$png"
    kill -TERM "$pid"
    wait "$pid" || true
    exit 0
fi

settings=""
out=""
search=0
folders=()
test=""
while [ $# -gt 0 ]; do
    case "$1" in
        --settings) settings="$2"; shift 2 ;;
        --out) out="$2"; shift 2 ;;
        --rows) test=MainFrameWithTwoGroups; shift ;;
        --test) test="$2"; shift 2 ;;
        --screen) SCREEN="-screen 0 ${2}x24"; shift 2 ;;
        --search) search=1; shift ;;
        -*) echo "usage: $0 [--settings FILE] [--rows | --test NAME | --search FOLDER...] [--screen WxH] [--out PNG]" >&2; exit 2 ;;
        *) folders+=("$(realpath "$1")"); shift ;;
    esac
done

mkdir -p screenshots
if [ "$search" = 1 ]; then
    out=${out:-screenshots/kestrine-search.png}
    config=$(mktemp -d)
    trap 'rm -rf "$config"' EXIT
    if [ -n "$settings" ]; then
        cp "$settings" "$config/Kestrine.cfg"
    fi
    xvfb-run -a -s "$SCREEN" bash "$0" --inner-search "$config" "$(realpath -m "$out")" "${folders[@]}"
elif [ -n "$test" ]; then
    png=$test.png
    [ "$test" = MainFrameWithTwoGroups ] && png=kestrine-rows.png
    out=${out:-screenshots/$png}
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    KESTRINE_SCREENSHOT_DIR="$dir" xvfb-run -a -s "$SCREEN" \
        "$BUILD_DIR/tests/kestrine_gui_tests" --gtest_filter="Screenshot.$test" >/dev/null
    cp "$dir/$png" "$out"
else
    out=${out:-screenshots/kestrine.png}
    config=$(mktemp -d)
    trap 'rm -rf "$config"' EXIT
    if [ -n "$settings" ]; then
        cp "$settings" "$config/Kestrine.cfg"
    fi
    xvfb-run -a -s "$SCREEN" bash "$0" --inner "$config" "$(realpath -m "$out")"
fi
echo "$out"
