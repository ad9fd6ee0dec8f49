# Keys during the phases: Ctrl-C, Ctrl-\ and Ctrl-Z are plain keys (no signal,
# nothing flushed), and neither they nor a letter end the key wait that comes
# after; the run completes with its result. Every key stays queued for the
# next reader of the terminal, the one that ended the wait last.
source "$(dirname "$0")/tmux_harness.bash"
export LC_ALL=C.UTF-8

pane_script <<'EOF_PANE'
: <"$work/go"
run_program
echo $? >"$work/status"
: <"$work/go2"
IFS= read -r -s -t 1 -d '' queued || true
printf '%s' "$queued" | od -An -tx1 | tr -s ' \n' ' ' >"$work/next_reader"
EOF_PANE
start_stopped_mid_phase LANG=C.UTF-8
for key in C-c 'C-\' C-z a; do tmx send-keys -t 0 "$key"; done
sleep 0.1
kill -s CONT "$pid"
wait_for 60 line_has 10 "Result: " || fail "the run did not reach its result"
sleep 0.5
[ ! -e "$work/status" ] || fail "a key typed during the phases ended the wait"
check "still on the surface while waiting" 1 "$(pane_format '#{alternate_on}')"

tmx send-keys -t 0 x
wait_for 10 file_exists "$work/status" || fail "the key did not end the wait"
check "exit status" 0 "$(cat "$work/status" 2>/dev/null)"
release go2
wait_for 10 file_exists "$work/next_reader" || fail "the next reader got nothing"
check "queued for the next reader: Ctrl-C Ctrl-\\ Ctrl-Z a x" " 03 1c 1a 61 78 " \
    "$(cat "$work/next_reader" 2>/dev/null)"
finish
