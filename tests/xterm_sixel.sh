# Pixels on a real terminal: xterm as a VT340 (its sixel mode) on a virtual
# X server, screenshots compared screen pixel for screen pixel with the
# surface's own picture drawn at 1 x 2 screen pixels per surface pixel.
#   1. pixel-show writes the key-wait picture through the sixel encoder; the
#      screenshot must equal it in every one of the 640 x 400 pixels.
#   2. The program itself, run with QUILLFEN_DISPLAY=sixel, at its key wait:
#      the same, except the cells of the result digits (the elapsed time
#      differs from run to run), and nothing on standard error; again in an
#      xterm with a white background, whose margin around the picture must
#      then be the picture's black.
#   3. Where kitty is installed, parts 1 and 2 again through the kitty
#      graphics protocol in kitty (Mesa's software renderer: no GPU needed).
# In 1 and 3 the terminal must also have answered nothing on its input; in
# 2 and 3 an answer would end the key wait and the picture with it.
# xterm and kitty are started without a window manager, so their windows sit
# at the top left of the root window; no inner border, so the picture does.
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
for tool in Xvfb xterm xwd convert compare; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (tools/install-deps.sh --tests)"; exit 1; }
done
for program in quillfen pixel-show key-wait-picture; do
    [ -x "$build_dir/$program" ] || { echo "FAIL: $build_dir/$program is not built"; exit 1; }
done

work=$(mktemp -d /tmp/quillfen-xterm.XXXXXX)
server=
client=
cleanup() {
    [ -z "$client" ] || kill "$client" 2>/dev/null || true
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A server on a free display number, which it reports once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(cat "$work/display")

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The top left 640 x 400 of the screen, black and white, as a PGM; the
# rectangle given (x0,y0 x1,y1 in screen pixels), if any, painted black.
screen_picture() {  # OUT [RECTANGLE]
    xwd -root -silent | convert xwd:- -crop 640x400+0+0 +repage -colorspace gray \
        -threshold 50% ${2:+-fill black -draw "rectangle $2"} -depth 8 "$1"
}
# The surface's picture (640 x 200 PNG) widened to screen pixels, likewise.
expected_picture() {  # PNG OUT [RECTANGLE]
    convert "$1" -scale '640x400!' -colorspace gray -threshold 50% \
        ${3:+-fill black -draw "rectangle $3"} -depth 8 "$2"
}
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# Waits until the screen shows the expected picture; false after SECONDS.
wait_for_picture() {  # EXPECTED SECONDS [RECTANGLE]
    local deadline=$((SECONDS + $2))
    while :; do
        screen_picture "$work/screen.pgm" "${3:-}"
        [ "$(differing "$work/screen.pgm" "$1")" = 0 ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

stop_client() {
    kill "$client" 2>/dev/null || true
    wait "$client" 2>/dev/null || true
    client=
}

# The terminal's script: the picture through an encoder, then one second of
# the terminal's input read back, which must stay empty: a terminal's answer
# (kitty answers a transmission unless told not to) would reach the shell.
show_script() {  # ENCODING
    rm -f "$work/picture.png" "$work/answers" "$work/answers.done"
    cat >"$work/show.sh" <<EOF_SHOW
printf '\033[?25l'
'$build_dir/pixel-show' $1 1 '$work/picture.png'
stty -icanon -echo min 0 time 10
cat -v >'$work/answers'
touch '$work/answers.done'
sleep 600
EOF_SHOW
}
check_no_answer() {  # TERMINAL
    for _ in $(seq 100); do [ -e "$work/answers.done" ] && break; sleep 0.05; done
    [ -e "$work/answers.done" ] || fail "$1: the input was not read back"
    [ ! -s "$work/answers" ] || fail "$1 answered on the input: $(cat "$work/answers")"
}

# The two terminals, each running one of the work folder's scripts; the
# client's process id is left in $client for stop_client.
start_xterm() {  # SCRIPT [XTERM OPTION...]
    xterm -ti vt340 -b 0 -bw 0 -geometry 120x40+0+0 "${@:2}" -e bash "$work/$1" 2>"$work/xterm.log" &
    client=$!
}
start_kitty() {  # SCRIPT
    LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o window_padding_width=0 \
        -o placement_strategy=top-left -o remember_window_size=no \
        -o initial_window_width=900 -o initial_window_height=600 \
        bash "$work/$1" >"$work/kitty.log" 2>&1 &
    client=$!
}

# 1. The encoder's bytes in xterm. 120 x 40 cells of the 6 x 13 font give a
# text area of 720 x 520 pixels: the picture fits at scale 1.
show_script sixel
start_xterm show.sh
for _ in $(seq 300); do [ -s "$work/picture.png" ] && break; sleep 0.05; done
if [ ! -s "$work/picture.png" ]; then
    fail "pixel-show did not run in xterm"
    cat "$work/xterm.log"
else
    expected_picture "$work/picture.png" "$work/expected.pgm"
    wait_for_picture "$work/expected.pgm" 10 ||
        fail "xterm shows the sixel picture with $(differing "$work/screen.pgm" "$work/expected.pgm") of 256000 pixels different"
    check_no_answer xterm
fi
stop_client

# 2. The program at its key wait. The result digits stand in row 10 from
# column 24 on: those cells (x 184 .. 631, y 72 .. 79 on the surface) are
# left out of the comparison, the frame's right edge at x 639 stays in.
"$build_dir/key-wait-picture" "$work/key-wait.png"
digits="184,144 631,159"
expected_picture "$work/key-wait.png" "$work/expected-run.pgm" "$digits"
run_script() {  # DISPLAY_KIND
    rm -f "$work/run.stderr"
    cat >"$work/run.sh" <<EOF_RUN
printf '\033[?25l'
QUILLFEN_DISPLAY=$1 '$build_dir/quillfen' 2>'$work/run.stderr'
sleep 600
EOF_RUN
}
check_run() {  # TERMINAL
    wait_for_picture "$work/expected-run.pgm" 30 "$digits" ||
        fail "the program's key wait in $1: $(differing "$work/screen.pgm" "$work/expected-run.pgm") of 256000 pixels different"
    [ ! -s "$work/run.stderr" ] || fail "the program wrote to standard error in $1: $(cat "$work/run.stderr")"
}
run_script sixel
start_xterm run.sh
check_run xterm
stop_client

# 2b. The same on a white terminal background: the picture as before, its
# frame's four edges included, and the rest of the text area (x 640 .. 719,
# y 400 .. 519) the picture's black, so that the white right and bottom
# edges do not run into a white margin.
margin_white() {  # WIDTH HEIGHT: white pixels of the top left area outside the picture
    xwd -root -silent | convert xwd:- -crop "$1x$2+0+0" +repage -colorspace gray -threshold 50% \
        -fill black -draw "rectangle 0,0 639,399" -format '%[fx:round(mean*w*h)]' info:
}
start_xterm run.sh -bg white -fg black
check_run "xterm on a white background"
white=$(margin_white 720 520)
[ "$white" = 0 ] || fail "xterm on a white background: $white white pixels around the picture"
stop_client

# 3. The kitty graphics protocol in kitty, where it is installed.
if command -v kitty >/dev/null; then
    show_script kitty
    start_kitty show.sh
    for _ in $(seq 600); do [ -s "$work/picture.png" ] && break; sleep 0.05; done
    if [ ! -s "$work/picture.png" ]; then
        fail "pixel-show did not run in kitty"
        cat "$work/kitty.log"
    else
        wait_for_picture "$work/expected.pgm" 15 ||
            fail "kitty shows the picture with $(differing "$work/screen.pgm" "$work/expected.pgm") of 256000 pixels different"
        check_no_answer kitty
    fi
    stop_client
    run_script kitty
    start_kitty run.sh
    check_run kitty
    stop_client
else
    echo "NOTE: kitty is not installed; the kitty graphics protocol was not checked in a terminal"
fi

[ "$failures" -eq 0 ] || exit 1
echo "ok"
