#!/bin/sh
# owndisplay.sh COMMAND [ARGS...]
#
# Runs COMMAND under an X server of its own, 1600 x 1000 pixels, and stops
# the server when COMMAND ends. Every test program runs this way, so tests
# that run side by side never share a display: a window of one never takes
# the keyboard focus or the active window from another's.
#
# The server picks a free display number itself and writes it once it
# accepts clients (-displayfd), so two launchers never race for a number and
# nothing waits a fixed time for the server to come up.
set -eu

dir="$(mktemp -d "${TMPDIR:-/tmp}/owndisplay.XXXXXX")"
server=""
stop() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap stop EXIT
# A signal before the command runs ends the launcher (and so the server); once
# it runs, the command gets it, and the launcher ends when the command does.
command=""
on_signal() {
    if [ -n "$command" ]; then
        kill -TERM "$command" 2>/dev/null || true
    else
        exit 143
    fi
}
trap on_signal HUP INT TERM

mkfifo "$dir/ready"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset \
    3>"$dir/ready" >"$dir/server.log" 2>&1 &
server=$!
# The read ends with the number, or with nothing when the server gave up.
read -r number <"$dir/ready" || true
if [ -z "${number:-}" ]; then
    echo "owndisplay: the X server did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
fi

DISPLAY=":$number"
export DISPLAY
unset XAUTHORITY
# The command runs beside the shell, so that a signal to the launcher is
# passed on at once rather than after the command ends.
"$@" &
command=$!
status=0
wait "$command" || status=$?
while kill -0 "$command" 2>/dev/null; do
    wait "$command" || status=$?
done
exit "$status"
