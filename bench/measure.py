#!/usr/bin/env python3
"""Runs one command and prints what it cost, on one line of standard error:
wall seconds, user seconds, system seconds, bytes it read (rchar of
/proc/PID/io, its children included), peak resident memory in KiB.

    bench/measure.py [--out FILE] COMMAND [ARGS...]

The process is waited for without being reaped first (waitid with WNOWAIT),
so its /proc entry, with the read counters, is still there to read."""
import os
import sys
import time


def main():
    args = sys.argv[1:]
    out = sys.stderr
    if args[:1] == ["--out"]:
        out = open(args[1], "a")
        args = args[2:]
    if not args:
        sys.exit(__doc__)
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        try:
            os.execvp(args[0], args)
        finally:
            os._exit(127)
    os.waitid(os.P_PID, pid, os.WEXITED | os.WNOWAIT)
    wall = time.monotonic() - start
    rchar = 0
    with open("/proc/%d/io" % pid) as io:
        for line in io:
            key, value = line.split(":")
            if key == "rchar":
                rchar = int(value)
    _, status, usage = os.wait4(pid, 0)
    out.write("%.4f %.4f %.4f %d %d\n" % (wall, usage.ru_utime, usage.ru_stime, rchar, usage.ru_maxrss))
    out.flush()
    sys.exit(os.waitstatus_to_exitcode(status) if hasattr(os, "waitstatus_to_exitcode") else 0)


if __name__ == "__main__":
    main()
