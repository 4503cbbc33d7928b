#!/usr/bin/env bash
# Uses the standalone program the way a person does and checks what they would see. It starts the
# program on an X display of its own, with a fresh home folder, drives it with xdotool and reads
# back the clipboard, the settings files, the window geometry and the screen:
#
#   1. a first start opens the editor at 1180 x 860; COPY TABLE puts the timing table of 120 BPM on
#      the clipboard, a click on a cell its value, and after a click on the banner COPY TABLE puts
#      the note frequency chart there;
#   2. a resized editor writes its size to ~/.config/Ombrevale/Quillbeat.settings, and after the
#      program is closed and started again the editor has that size;
#   3. both views at 1180 x 860 and at 1040 x 620 are captured; a second click on the banner
#      brings the timing view back;
#   4. a right click on the maker label opens one About window, sized and placed for the screen's
#      work area and centred on the editor; a second right click opens no other; NEXT and
#      PREVIOUS change the entry shown; closing it removes it, and a new one starts on today's
#      entry again; closing the program with the About window open ends the program.
#
# Usage: tools/e2e/standalone.sh BUILD_DIR [--out DIR] [--update-docs]
#
#   BUILD_DIR      a build directory that holds the standalone program (CI passes the Release one)
#   --out DIR      where the screenshots go (default: $QUILLBEAT_E2E_OUT, else /tmp/quillbeat-e2e)
#   --update-docs  also write the README's three screenshots into docs/
#
# Every step waits for what it needs with a time-out. The first failed step stops the script with
# a message and a non-zero exit status; everything the script started is stopped on the way out.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/tools/lib/desktop.sh"

usage() {
    echo "usage: $0 BUILD_DIR [--out DIR] [--update-docs]" >&2
    exit 2
}

(($# >= 1)) || usage
build=$(cd "$1" && pwd) || usage
shift

out=${QUILLBEAT_E2E_OUT:-/tmp/quillbeat-e2e}
update_docs=0

while (($# > 0)); do
    case $1 in
        --out)          (($# >= 2)) || usage; out=$2; shift 2 ;;
        --update-docs)  update_docs=1; shift ;;
        *)              usage ;;
    esac
done

# The program of whichever build type the directory holds, Release first.
program=
for config in Release Debug RelWithDebInfo MinSizeRel; do
    if [[ -x $build/Quillbeat_artefacts/$config/Standalone/Quillbeat ]]; then
        program="$build/Quillbeat_artefacts/$config/Standalone/Quillbeat"
        break
    fi
done
expected="$here/expected"

# JUCE's standalone window around the editor: a 4-pixel border all round, a 26-pixel title bar and
# the 30-pixel notice that the audio input is muted.
frame_left=4
frame_top=60
frame_width=8
frame_height=64

program_pid=
XVFB_PID=
WINDOW_MANAGER_PID=
work=$(mktemp -d /tmp/quillbeat-e2e-work.XXXXXX)
home="$work/home"
editor_settings="$home/.config/Ombrevale/Quillbeat.settings"
standalone_settings="$home/.config/Quillbeat.settings"

stop() {
    local pid=$1

    if [[ -n $pid ]] && kill "$pid" 2>/dev/null; then
        wait "$pid" 2>/dev/null || true
    fi
}

cleanup() {
    set +e
    stop "$program_pid"
    stop "$WINDOW_MANAGER_PID"
    stop "$XVFB_PID"
    rm -rf "$work"
}
trap cleanup EXIT

step() {
    echo "e2e: $*"
}

fail() {
    echo "e2e: FAILED: $*" >&2

    if [[ -s $out/program.log ]]; then
        echo "e2e: the program's last output:" >&2
        tail -n 20 "$out/program.log" >&2
    fi

    # The screen and the pictures of the last comparisons, for a look at what went wrong.
    [[ -n ${DISPLAY:-} ]] && import -window root "$out/failed-screen.png" 2>/dev/null

    for picture in "$work"/*.png; do
        [[ -e $picture ]] && cp "$picture" "$out/failed-$(basename "$picture")"
    done

    exit 1
}

# expect SECONDS DESCRIPTION COMMAND...: waits until COMMAND succeeds, else fails the run.
expect() {
    local seconds=$1 description=$2
    shift 2
    wait_for "$seconds" "$description" "$@" || fail "$description"
}

#==================================================================================================
# The display and the program's window

# start_own_display: an X display with a window manager, of this script's own. Another script can
# take the same free display number at the same moment; then the X server that answers is not
# this one's, and the next free number is tried.
start_own_display() {
    local attempt

    for attempt in 1 2 3; do
        if start_display "$(free_display_number)" && is_running "$XVFB_PID"; then
            return 0
        fi

        echo "e2e: display $DISPLAY did not come up as this script's own (attempt $attempt)" >&2
        stop "$WINDOW_MANAGER_PID"
        stop "$XVFB_PID"
        WINDOW_MANAGER_PID=
        XVFB_PID=
    done

    fail "could not start an X display with a window manager"
}

start_program() {
    HOME="$home" "$program" >>"$out/program.log" 2>&1 &
    program_pid=$!
    expect 30 "the Quillbeat window" find_main_window
}

find_main_window() {
    main_window=$(xdotool search --onlyvisible --name '^Quillbeat$' 2>/dev/null | head -n 1) || true
    [[ -n $main_window ]]
}

# is_running PID: the process exists and has not ended (an ended child stays a zombie until it is
# waited for).
is_running() {
    local state
    [[ -r /proc/$1/stat ]] && read -r _ _ state _ 2>/dev/null <"/proc/$1/stat" && [[ $state != Z ]]
}

program_has_exited() {
    ! is_running "$program_pid"
}

# close_program: closes the main window through the window manager, as its close button does, and
# expects the program to end cleanly.
close_program() {
    wmctrl -i -c "$main_window"
    expect 20 "the program to end after its window was closed" program_has_exited

    local status=0
    wait "$program_pid" || status=$?
    program_pid=
    ((status == 0)) || fail "the program ended with status $status after its window was closed"
}

# read_geometry WINDOW: sets geometry_x, geometry_y, geometry_width and geometry_height to the
# window's client area on the screen.
read_geometry() {
    # shellcheck disable=SC2034 # all that xdotool reports, whether used or not
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    geometry_x=$X geometry_y=$Y geometry_width=$WIDTH geometry_height=$HEIGHT
}

# read_editor_bounds: sets editor_x, editor_y, editor_width and editor_height on the screen.
read_editor_bounds() {
    read_geometry "$main_window"
    editor_x=$((geometry_x + frame_left))
    editor_y=$((geometry_y + frame_top))
    editor_width=$((geometry_width - frame_width))
    editor_height=$((geometry_height - frame_height))
}

editor_has_size() {
    read_editor_bounds
    ((editor_width == $1 && editor_height == $2))
}

expect_editor_size() {
    if ! wait_for 10 "the editor at $1 x $2" editor_has_size "$1" "$2"; then
        fail "the editor is $editor_width x $editor_height, expected $1 x $2"
    fi
}

# click_editor X Y [BUTTON]: clicks at a point of the editor, then takes the mouse away again.
click_editor() {
    xdotool mousemove --window "$main_window" $((frame_left + $1)) $((frame_top + $2)) click "${3:-1}"
    park_mouse
}

# Out of every window, so that nothing on screen shows a hover.
park_mouse() {
    xdotool mousemove 1915 1075
}

resize_editor() {
    xdotool windowsize "$main_window" $(($1 + frame_width)) $(($2 + frame_height))
    expect_editor_size "$1" "$2"
}

settings_hold_size() {
    grep -q "name=\"editorWidth\" val=\"$1\"" "$editor_settings" \
        && grep -q "name=\"editorHeight\" val=\"$2\"" "$editor_settings"
}

expect_remembered_size() {
    expect 10 "the size $1 x $2 in $editor_settings" settings_hold_size "$1" "$2"
}

#==================================================================================================
# Screenshots

# images_match A B: the two pictures have the same size and at most one pixel in a thousand differs
# by more than 2 %. Parts repainted on their own can come out a shade apart where the pictures
# are resampled; anything a person would see as a change is far more than that.
images_match() {
    local difference width height
    difference=$(compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1) || true
    read -r width height < <(identify -format '%w %h' "$1")
    [[ $difference =~ ^[0-9]+$ ]] && ((difference * 1000 <= width * height))
}

has_content() {
    [[ $(convert "$1" -format '%[fx:standard_deviation > 0.02]' info:) == 1 ]]
}

shoot_editor() {
    read_editor_bounds
    import -window root -crop "${editor_width}x${editor_height}+${editor_x}+${editor_y}" +repage "$1"
}

# The About window's entry: everything above the two buttons, whose look follows the keyboard focus.
shoot_about_entry() {
    read_geometry "$about_window"
    import -window "$about_window" -crop "${geometry_width}x$((geometry_height - 52))+0+0" +repage "$1"
}

shoot_about_window() {
    import -window "$about_window" "$1"
}

# shot_is_settled SHOOT FILE: two shots in a row are the same and show something; the second is
# left in FILE.
shot_is_settled() {
    "$1" "$work/settling.png"
    sleep 0.2
    "$1" "$2"
    images_match "$work/settling.png" "$2" && has_content "$2"
}

shot_differs_from() {
    "$1" "$work/changing.png"
    ! images_match "$work/changing.png" "$2"
}

shot_matches() {
    "$1" "$work/matching.png"
    images_match "$work/matching.png" "$2"
}

# settled_shot SHOOT FILE DESCRIPTION
settled_shot() {
    park_mouse
    expect 15 "a settled picture of $3" shot_is_settled "$1" "$2"
}

#==================================================================================================
# Clipboard

clipboard_holds() {
    xclip -o -selection clipboard 2>/dev/null | cmp -s - "$1"
}

expect_clipboard() {
    if ! wait_for 10 "$2 on the clipboard" clipboard_holds "$1"; then
        echo "e2e: clipboard against $1:" >&2
        diff <(xclip -o -selection clipboard 2>/dev/null || true) "$1" >&2 || true
        fail "the clipboard does not hold exactly $2"
    fi
}

#==================================================================================================
# About window

find_about_window() {
    about_window=$(xdotool search --onlyvisible --name '^About Quillbeat$' 2>/dev/null | head -n 1) || true
    [[ -n $about_window ]]
}

no_about_window_left() {
    ! xdotool search --name '^About Quillbeat$' >/dev/null 2>&1
}

count_about_windows() {
    xdotool search --onlyvisible --name '^About Quillbeat$' 2>/dev/null | wc -l
}

active_window_is() {
    [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]
}

open_about_window() {
    click_editor 60 826 3
    expect 10 "the About window after a right click on the maker label" find_about_window
}

# The window's place by the rule: within the work area less 60 pixels, held within 600..820 x
# 700..900, centred on the editor, then kept 20 pixels inside the work area.
expect_about_bounds() {
    local area_x area_y area_width area_height rest
    read -r area_x area_y area_width area_height rest < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
    read_editor_bounds

    local width=$((area_width - 60)) height=$((area_height - 60))
    width=$((width < 600 ? 600 : width > 820 ? 820 : width))
    height=$((height < 700 ? 700 : height > 900 ? 900 : height))
    local x=$((editor_x + editor_width / 2 - width / 2))
    local y=$((editor_y + editor_height / 2 - height / 2))

    local inner_x=$((area_x + 20)) inner_y=$((area_y + 20))
    local inner_width=$((area_width - 40)) inner_height=$((area_height - 40))
    local room_x=$((inner_width - width)) room_y=$((inner_height - height))
    room_x=$((room_x < 0 ? 0 : room_x))
    room_y=$((room_y < 0 ? 0 : room_y))
    x=$((x < inner_x ? inner_x : x > inner_x + room_x ? inner_x + room_x : x))
    y=$((y < inner_y ? inner_y : y > inner_y + room_y ? inner_y + room_y : y))
    width=$((width < inner_width ? width : inner_width))
    height=$((height < inner_height ? height : inner_height))

    # The window manager puts its frame around the window. JUCE places a window with a native
    # title bar by its client area, less the frame once it knows the frame; openbox takes the
    # place asked for as the frame's. So the window stands at the rule's place, or one or two
    # frame sizes right of and below it, depending on when JUCE learnt the frame.
    local left top rest
    read -r left _ top rest < <(xprop -id "$about_window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read_geometry "$about_window"

    local found="${geometry_width} x ${geometry_height} at ($geometry_x, $geometry_y), frame $left, $top"
    local rule="$width x $height at ($x, $y) for the work area $area_width x $area_height at ($area_x, $area_y)"
    step "About window: $found; the rule gives $rule"

    ((geometry_width == width && geometry_height == height)) \
        || fail "the About window is ${geometry_width} x ${geometry_height}, expected $width x $height"

    local frames
    for frames in 0 1 2; do
        ((geometry_x == x + frames * left && geometry_y == y + frames * top)) && return 0
    done

    fail "the About window stands at ($geometry_x, $geometry_y), expected ($x, $y) or one or two frame sizes ($left, $top) right of and below it"
}

# click_about X Y: clicks at a point of the About window, then takes the mouse away again.
click_about() {
    xdotool mousemove --window "$about_window" "$1" "$2" click 1
    park_mouse
}

# The buttons: the bottom 38 pixels of the content less 24 pixels left and right and 14 top and
# bottom, each a third of that width but at most 150 pixels.
click_about_button() {
    read_geometry "$about_window"
    local width=$(((geometry_width - 48) / 3))
    width=$((width > 150 ? 150 : width))
    local y=$((geometry_height - 14 - 19))

    case $1 in
        previous) click_about $((24 + width / 2)) "$y" ;;
        next)     click_about $((geometry_width - 24 - width / 2)) "$y" ;;
    esac
}

#==================================================================================================

for tool in Xvfb openbox xdotool xclip wmctrl xprop import compare convert identify; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup.sh installs it)"
done

[[ -n $program ]] || fail "no standalone program in $build/Quillbeat_artefacts (build the target Quillbeat_Standalone)"

mkdir -p "$out" "$home"
rm -f "$out"/failed-*.png
: >"$out/program.log"
started=$SECONDS

start_own_display
step "display $DISPLAY, home $home, screenshots in $out"

#--------------------------------------------------------------------------------------------------
step "first start: editor at its default size, timing view, COPY TABLE, banner, note chart"

[[ ! -e $editor_settings ]] || fail "$editor_settings exists before the first start"
start_program

read_geometry "$main_window"
((geometry_width == 1180 + frame_width && geometry_height == 860 + frame_height)) \
    || fail "the first window is ${geometry_width} x ${geometry_height}, expected a 1180 x 860 editor in $((1180 + frame_width)) x $((860 + frame_height))"

settled_shot shoot_editor "$out/timing-1180x860.png" "the timing view"

click_editor $((1022 + 61)) $((235 + 41))
expect_clipboard "$expected/timing-120.txt" "the timing table of 120 BPM"

# The NORMAL cell of the 1/4 row: the table's third row under its 38-pixel header, 42-pixel rows.
printf '500.00' >"$work/cell.txt"
click_editor $((19 + 158 + 135)) $((361 + 38 + 2 * 42 + 21))
expect_clipboard "$work/cell.txt" "the milliseconds of the 1/4 NORMAL cell"
settled_shot shoot_editor "$work/timing-row-selected.png" "the timing view with the clicked row selected"

click_editor 590 100
expect 10 "the view to change after a click on the banner" shot_differs_from shoot_editor "$work/timing-row-selected.png"
settled_shot shoot_editor "$out/note-chart-1180x860.png" "the note chart view"

click_editor $((1022 + 61)) $((235 + 41))
expect_clipboard "$expected/note-chart.txt" "the note frequency chart"

#--------------------------------------------------------------------------------------------------
step "remembered size: resize, settings file, close, start again"

resize_editor 1300 900
expect_remembered_size 1300 900

close_program
[[ -s $standalone_settings ]] || fail "the program left no $standalone_settings"

start_program
expect_editor_size 1300 900

#--------------------------------------------------------------------------------------------------
step "smallest size: both views at 1040 x 620"

resize_editor 1040 620
expect_remembered_size 1040 620
settled_shot shoot_editor "$out/timing-1040x620.png" "the timing view at 1040 x 620"

click_editor 400 100
expect 10 "the view to change after a click on the banner" shot_differs_from shoot_editor "$out/timing-1040x620.png"
settled_shot shoot_editor "$out/note-chart-1040x620.png" "the note chart view at 1040 x 620"

click_editor 400 100
expect 10 "the timing view back after a second click on the banner" shot_matches shoot_editor "$out/timing-1040x620.png"

#--------------------------------------------------------------------------------------------------
step "About window: right click on the maker label"

resize_editor 1180 860
expect_remembered_size 1180 860

open_about_window
expect_about_bounds
first_about_window=$about_window
settled_shot shoot_about_entry "$work/about-today.png" "the About window"
shoot_about_window "$out/about.png"

# A left click on the version label does nothing but give the main window the focus; the second
# right click then brings the open About window back to the front instead of opening another.
click_editor 1120 826
expect 10 "the main window to take the focus" active_window_is "$main_window"
click_editor 60 826 3
expect 10 "the About window back in front after a second right click" active_window_is "$first_about_window"
(($(count_about_windows) == 1)) || fail "a second right click opened $(count_about_windows) About windows"

click_about_button next
expect 10 "NEXT to show another entry" shot_differs_from shoot_about_entry "$work/about-today.png"
settled_shot shoot_about_entry "$work/about-next.png" "the About window after NEXT"
shoot_about_window "$out/about-next.png"

click_about_button previous
expect 10 "PREVIOUS to show today's entry again" shot_matches shoot_about_entry "$work/about-today.png"

click_about_button next
expect 10 "NEXT to show the next entry again" shot_matches shoot_about_entry "$work/about-next.png"

wmctrl -i -c "$about_window"
expect 10 "the About window to be gone after it was closed" no_about_window_left

open_about_window
expect_about_bounds
settled_shot shoot_about_entry "$work/about-reopened.png" "the new About window"
images_match "$work/about-reopened.png" "$work/about-today.png" \
    || fail "a new About window does not show today's entry"

step "closing the program with the About window open"
close_program
no_about_window_left || fail "an About window outlived the program"

#--------------------------------------------------------------------------------------------------
if ((update_docs)); then
    mkdir -p "$root/docs"
    cp "$out/timing-1180x860.png" "$root/docs/timing-view.png"
    cp "$out/note-chart-1180x860.png" "$root/docs/note-chart-view.png"
    cp "$out/about.png" "$root/docs/about-window.png"
    step "wrote the README's screenshots into $root/docs"
fi

step "passed in $((SECONDS - started)) s; screenshots in $out"
