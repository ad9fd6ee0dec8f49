# Resizing the terminal, during the phases and during the key wait, repaints
# the whole picture without an error. A shrink makes the terminal lose what
# no longer fits (the banner's end, the frame's right and lower parts), so
# only a full repaint brings it back after the terminal grows again.
source "$(dirname "$0")/tmux_harness.bash"
export LC_ALL=C.UTF-8

pane_script <<'EOF_PANE'
: <"$work/go"
run_program
echo $? >"$work/status"
: <"$work/go2"
EOF_PANE
resize() { tmx resize-window -t 0 -x "$1" -y "$2"; }

start_stopped_mid_phase LANG=C.UTF-8
resize 40 5
sleep 0.2
resize 100 30
kill -s CONT "$pid"
wait_for 5 line_has 3 "Copyright (C) 2026 the Quillfen bench authors" ||
    fail "the banner was not repainted after the resize during the phases"

wait_for 60 line_has 10 "Result: " || fail "no result line"
inner=$(repeat ─ 78)
check "frame top in a larger terminal" "┌${inner}┐" "$(pane_line 4)"
check "frame bottom in a larger terminal" "└${inner}┘" "$(pane_line 25)"
check "nothing beyond the surface" "" "$(pane_text | sed -n '26,30p' | tr -d ' \n')"

resize 60 15
sleep 0.2
resize 90 28
wait_for 5 line_has 25 "└${inner}┘" || fail "the picture was not repainted during the wait"
check "frame top after the resizes" "┌${inner}┐" "$(pane_line 4)"
check "banner after the resizes" "Copyright (C) 2026 the Quillfen bench authors" "$(pane_line 3)"
pane_line 10 | grep -qE '^│ {13}Result: ' || fail "result line after the resizes: $(pane_line 10)"
check "still waiting after the resizes" "" "$(cat "$work/status" 2>/dev/null)"

tmx send-keys -t 0 x
wait_for 10 file_exists "$work/status" || fail "the key did not end the wait"
check "exit status" 0 "$(cat "$work/status" 2>/dev/null)"
release go2
finish
