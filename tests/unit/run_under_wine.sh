#!/bin/sh
# run_under_wine.sh WINE WINTOOL PROGRAM [ARGS...]: one unit test program
# under Wine, its output kept in a file and shown when it ends. A Wine
# process that the program starts on its way (the desktop, a service)
# inherits that file rather than ctest's pipe: ctest reads a test's output to
# its end, and would otherwise wait for such a process, which lives as long
# as any other test of the run does.
#
# The program runs under wintool run, which leaves its exit code in a file:
# Wine ends a process's Unix side with SIGKILL when it has not gone a second
# after the program ended, and on a busy machine the graphics libraries'
# exit takes longer, so a program whose tests all passed would be "Killed".
wine=$1
wintool=$2
program=$3
shift 3
winpath() { printf 'Z:%s' "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr / '\\'; }
out=$(mktemp ./.unit-output.XXXXXX) || exit 1
code=$(mktemp ./.unit-exit.XXXXXX) || exit 1
"$wine" "$wintool" run "$(winpath "$code")" "$(winpath "$program")" "$@" >"$out" 2>&1
rc=$?
cat "$out"
if [ -s "$code" ]; then
    windows=$(tr -dc 0-9 <"$code")
    if [ "$windows" = 0 ]; then
        [ "$rc" = 0 ] || echo "(the program ended with 0; its Unix side was ended by Wine with status $rc)"
        rc=0
    else
        echo "exit code $windows"
        rc=1
    fi
fi
rm -f "$out" "$code"
exit $rc
