# A terminal whose locale is not UTF-8 gets plain ASCII: the rule as '-', the
# frame in '-', '|' and '+', and no byte above 127 anywhere on the screen.
source "$(dirname "$0")/tmux_harness.bash"

pane_script <<'EOF_PANE'
: <"$work/go"
(echo "$BASHPID" >"$work/pid"; exec "$program")
echo $? >"$work/status"
: <"$work/go2"
EOF_PANE
start_seeing_rule "$(repeat - 80)" 80 25 LANG=C || finish
kill -s CONT "$pid"
wait_for 60 line_has 10 "Result: " || fail "no result line"
sleep 0.3
check "frame top" "+$(repeat - 78)+" "$(pane_line 4)"
check "frame side" "|$(repeat ' ' 78)|" "$(pane_line 5)"
check "frame bottom" "+$(repeat - 78)+" "$(pane_line 25)"
check "bytes above 127 on the screen" 0 "$(pane_text | LC_ALL=C grep -c $'[\x80-\xff]' || true)"
tmx send-keys -t 0 x
wait_for 10 file_exists "$work/status" || fail "the key did not end the wait"
check "exit status" 0 "$(cat "$work/status" 2>/dev/null)"
release go2
finish
