#!/usr/bin/env bash
# Runs a GUI test program on a private X server with a window manager, so that
# stacking and focus behave as on a desktop:
#   xsession.sh [--screen WxHxD] program [arguments...]
# Xvfb reports its display once it accepts clients, openbox is started on it,
# and the program starts only once openbox has claimed the screen (the root
# window's _NET_SUPPORTING_WM_CHECK names its window). The exit status is the
# program's. Listing the tests (--gtest_list_tests) needs no display. A test
# named in without-wm.txt beside this script runs without the window manager.
set -u
screen=1280x1024x24
if [ "${1:-}" = --screen ]; then
    screen=$2
    shift 2
fi
with_wm=1
for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && exec "$@"
    case $arg in
    --gtest_filter=*)
        grep -qxF "${arg#--gtest_filter=}" "$(dirname "$0")/without-wm.txt" && with_wm=""
        ;;
    esac
done

xvfb_pid=""
wm_pid=""
stop() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
}
trap 'stop; exit 143' TERM INT HUP

# -displayfd picks a free display number and writes it once the server is
# ready; reading it is the wait. No GLX: the windows do not use it, and
# loading it doubles the server's start.
log=$(mktemp /tmp/kestrine-xsession-XXXXXX)
exec {xout}< <(exec Xvfb -displayfd 1 -screen 0 "$screen" -nolisten tcp -noreset -extension GLX 2>"$log")
xvfb_pid=$!
if ! read -r -t 60 -u "$xout" display || [ -z "$display" ]; then
    echo "xsession: Xvfb did not start: $(cat "$log")" >&2
    rm -f "$log"
    stop
    exit 1
fi
rm -f "$log"
export DISPLAY=:$display

if [ -z "$with_wm" ]; then
    "$@"
    status=$?
    stop
    exit $status
fi

openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
ready=""
for _ in $(seq 2000); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        ready=1
        break
    fi
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.01
done
if [ -z "$ready" ]; then
    echo "xsession: the window manager did not start on $DISPLAY" >&2
    stop
    exit 1
fi

"$@"
status=$?
stop
exit $status
