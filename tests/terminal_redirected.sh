# Standard output redirected to a file inside a terminal: the file gets the
# text, the terminal gets the surface, which then holds the rule and the
# frame but no text; one key still ends the run.
source "$(dirname "$0")/tmux_harness.bash"
export LC_ALL=C.UTF-8

pane_script <<'EOF_PANE'
: <"$work/go"
"$program" >"$work/output"
echo $? >"$work/status"
: <"$work/go2"
EOF_PANE
start_pane 80 25 LANG=C.UTF-8
release go

wait_for 20 pane_is '#{alternate_on}' 1 || fail "the surface never showed"
inner=$(repeat ─ 78)
while ! line_has 25 "└${inner}┘"; do  # the phases: no text may show meanwhile
    [ "$SECONDS" -lt 60 ] || { fail "the frame never closed on row 25"; break; }
    text=$(pane_text | sed -n '1,3p;5,24p' | tr -d ' │\n')
    [ -z "$text" ] || { fail "text on the surface during the phases: $text"; break; }
    sleep 0.05
done
sleep 0.3
for r in 1 2 3; do check "row $r blank at the wait" "" "$(pane_line "$r")"; done
check "frame top" "┌${inner}┐" "$(pane_line 4)"
for r in $(seq 5 24); do check "row $r: frame sides only" "│$(repeat ' ' 78)│" "$(pane_line "$r")"; done
check "still waiting" "" "$(cat "$work/status" 2>/dev/null)"

tmx send-keys -t 0 x
wait_for 10 file_exists "$work/status" || fail "the key did not end the wait"
check "exit status" 0 "$(cat "$work/status" 2>/dev/null)"
check "normal screen" 0 "$(pane_format '#{alternate_on}')"

check "file: banner" $'Quillfen bench test [KT]\r' "$(sed -n 1p "$work/output")"
sed -n 4p "$work/output" | grep -q '^ 1.68294196961579 ' || fail "file: no listing from line 4"
tail -c 300 "$work/output" | grep -qaE $'Result: [ -][0-9.]+ \r$' || fail "file: no result line at the end"
check "file: every line ends in CR LF" 0 "$(grep -vc $'\r$' "$work/output" || true)"
release go2
finish
