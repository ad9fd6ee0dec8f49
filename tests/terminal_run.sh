# A whole run in an 80 x 25 terminal: banner and rule while the phases run,
# the frame and the result at the key wait with no listing row left, then one
# key ends the run with status 0, the normal screen is blank with the cursor
# at the top left, the settings are as before, and the key reaches whatever
# reads the terminal next.
source "$(dirname "$0")/tmux_harness.bash"
export LC_ALL=C.UTF-8

pane_script <<'EOF'
stty -g >"$work/settings.before"
: <"$work/go"
(echo "$BASHPID" >"$work/pid"; exec "$program")
echo $? >"$work/status"
stty -g >"$work/settings.after"
: <"$work/go2"
IFS= read -r -s -t 2 -n 1 key || true
printf '%s' "$key" >"$work/next_reader"
EOF
rule=$(repeat ─ 80)
start_seeing_rule "$rule" 80 25 LANG=C.UTF-8 || finish
check "banner row 1" "Quillfen bench test [KT]" "$(pane_line 1)"
check "banner row 2" "Written by the Quillfen bench team" "$(pane_line 2)"
check "banner row 3" "Copyright (C) 2026 the Quillfen bench authors" "$(pane_line 3)"
check "alternate screen during the run" 1 "$(pane_format '#{alternate_on}')"
check "cursor hidden during the run" 0 "$(pane_format '#{cursor_flag}')"
tmx capture-pane -p -e -t 0 | head -1 | grep -qF '38;5;231' || fail "text not in the surface's white"
tmx capture-pane -p -e -t 0 | head -1 | grep -qF '48;5;16' || fail "background not the surface's black"
kill -s CONT "$pid"

wait_for 60 line_has 10 "Result: " || fail "no result line"
sleep 0.3  # the picture must stay as it is while the program waits
inner=$(repeat ─ 78)
side="│$(repeat ' ' 78)│"
check "frame top" "┌${inner}┐" "$(pane_line 4)"
check "frame bottom" "└${inner}┘" "$(pane_line 25)"
for r in 5 6 7 8 9 11 12 13 14 15 16 17 18 19 20 21 22 23 24; do
    check "row $r inside the frame is blank" "$side" "$(pane_line "$r")"
done
pane_line 10 | grep -qE '^│ {13}Result: [ -][0-9.]+(D[-+][0-9]+)? +│$' ||
    fail "result line: $(pane_line 10)"
check "banner still on row 1 at the wait" "Quillfen bench test [KT]" "$(pane_line 1)"
[ ! -e "$work/status" ] || fail "the run ended before a key was pressed"
mkdir -p "$build_dir/terminal-capture"
pane_text >"$build_dir/terminal-capture/key-wait.txt"

tmx send-keys -t 0 x
wait_for 10 file_exists "$work/status" || fail "the key did not end the wait"
check "exit status" 0 "$(cat "$work/status")"
check "normal screen after the run" 0 "$(pane_format '#{alternate_on}')"
check "cursor shown after the run" 1 "$(pane_format '#{cursor_flag}')"
check "cursor at the top left" "0,0" "$(pane_format '#{cursor_x},#{cursor_y}')"
check "screen blank after the run" "" "$(pane_text | tr -d ' \n')"
check "terminal settings as before" "$(cat "$work/settings.before")" "$(cat "$work/settings.after")"

release go2
wait_for 10 file_exists "$work/next_reader" || fail "the next reader got nothing"
check "the key reached the next reader" x "$(cat "$work/next_reader" 2>/dev/null)"
finish
