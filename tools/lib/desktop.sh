# Helpers for scripts that put windows on a virtual X display. Source this file; it defines
# functions only.
#
# A desktop always has a window manager, and JUCE's windows expect one: without it, JUCE 7 raises
# an X error (BadAtom) on a bare Xvfb display. Every display that shows a window runs openbox.

# wait_for SECONDS DESCRIPTION COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails with a
# message naming DESCRIPTION when SECONDS pass first.
wait_for() {
    local seconds=$1 description=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        if ((SECONDS >= deadline)); then
            echo "timed out after ${seconds} s waiting for ${description}" >&2
            return 1
        fi
        sleep 0.1
    done
}

# start_window_manager: starts openbox on $DISPLAY and waits until it manages the screen. Its
# process id is left in WINDOW_MANAGER_PID.
start_window_manager() {
    openbox --sm-disable >/dev/null 2>&1 &
    WINDOW_MANAGER_PID=$!
    wait_for 20 "the window manager on $DISPLAY" wmctrl -m
}

# start_display NUMBER: starts Xvfb as display :NUMBER at 1920 x 1080 with a window manager, and
# exports DISPLAY. Their process ids are left in XVFB_PID and WINDOW_MANAGER_PID.
start_display() {
    local number=$1
    Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$number"
    wait_for 20 "the X display :$number" xdpyinfo
    start_window_manager
}

# free_display_number: the first display number from 90 on that no X server holds.
free_display_number() {
    local number=90
    while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do
        number=$((number + 1))
    done
    echo "$number"
}
