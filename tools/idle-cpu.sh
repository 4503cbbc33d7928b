#!/usr/bin/env bash
# Measures how much CPU the standalone program uses while it sits idle with its window open.
#
#   tools/idle-cpu.sh PROGRAM [SECONDS]
#
# Starts PROGRAM on a virtual X display of its own, with a window manager, in a fresh home folder
# (so no saved settings: the window opens at its default size), waits until its window is shown,
# then reads the program's CPU time (user and system, all threads, from /proc/PID/stat) at the
# start and at the end of SECONDS (10 by default) and prints it as a share of one core.
set -euo pipefail

if (($# < 1 || $# > 2)); then
    echo "usage: $0 PROGRAM [SECONDS]" >&2
    exit 2
fi

program=$(realpath "$1")
seconds=${2:-10}

if [[ ! -x $program ]]; then
    echo "$0: not an executable program: $1" >&2
    exit 2
fi

if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "$0: SECONDS must be a whole number above 0: $seconds" >&2
    exit 2
fi

source "$(dirname "${BASH_SOURCE[0]}")/lib/desktop.sh"

work=$(mktemp -d -t quillbeat-idle-cpu.XXXXXX)
program_pid=''
XVFB_PID=''
WINDOW_MANAGER_PID=''

stop() {
    local pid
    for pid in "$program_pid" "$WINDOW_MANAGER_PID" "$XVFB_PID"; do
        if [[ -n $pid ]]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$work"
}
trap stop EXIT

mkdir -p "$work/home"
export HOME="$work/home"

start_display "$(free_display_number)"

"$program" >"$work/program.log" 2>&1 &
program_pid=$!

program_window_shown() {
    kill -0 "$program_pid" && xdotool search --onlyvisible --pid "$program_pid"
}

if ! wait_for 30 "the program's window" program_window_shown; then
    echo "$0: the program showed no window; its output:" >&2
    cat "$work/program.log" >&2
    exit 1
fi

# utime and stime, fields 14 and 15; the program's name in field 2 may hold blanks, so the fields
# are counted from the parenthesis that closes it.
cpu_ticks() {
    local stat
    stat=$(<"/proc/$program_pid/stat")
    stat=${stat##*) }
    awk '{ print $12 + $13 }' <<<"$stat"
}

start_ticks=$(cpu_ticks)
start_time=$(date +%s%N)
sleep "$seconds"
end_ticks=$(cpu_ticks)
end_time=$(date +%s%N)

if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "$0: the program ended during the measurement; its output:" >&2
    cat "$work/program.log" >&2
    exit 1
fi

awk -v ticks=$((end_ticks - start_ticks)) -v hz="$(getconf CLK_TCK)" \
    -v nanoseconds=$((end_time - start_time)) -v program="$program" '
    BEGIN {
        cpu = ticks / hz
        wall = nanoseconds / 1e9
        printf "%s: %.2f %% of one core (%.2f s of CPU in %.2f s)\n", program, 100 * cpu / wall, cpu, wall
    }'
