# A signal that ends the run from elsewhere, or a crash, during the phases:
# the process still ends by that signal (status 128 + its number), and the
# terminal is usable: normal screen, cursor shown, settings (echo,
# line editing, signal keys) exactly as before the run.
source "$(dirname "$0")/tmux_harness.bash"

pane_script <<'EOF_PANE'
ulimit -c 0
stty -g >"$work/settings.before"
: <"$work/go"
run_program
echo $? >"$work/status"
stty -g >"$work/settings.after"
: <"$work/go2"
EOF_PANE

for signal in TERM HUP QUIT SEGV BUS ILL ABRT; do
    start_stopped_mid_phase LANG=C.UTF-8 || continue
    kill -s "$signal" "$pid"  # held while stopped, taken mid-phase on continuing
    kill -s CONT "$pid"
    wait_for 10 file_exists "$work/status" || fail "$signal: the run did not end"
    check "$signal: ended by the signal" $((128 + $(kill -l "$signal"))) "$(cat "$work/status")"
    check "$signal: normal screen" 0 "$(pane_format '#{alternate_on}')"
    check "$signal: cursor shown" 1 "$(pane_format '#{cursor_flag}')"
    # The shell reports the signal on the normal screen; nothing of the surface is there.
    pane_text | grep -qE 'Quillfen|─|│' && fail "$signal: the surface is still on the screen"
    check "$signal: settings as before" "$(cat "$work/settings.before")" \
        "$(cat "$work/settings.after")"
    release go2
done

# A stop from elsewhere, under a shell with job control: the terminal is
# given back while the run is stopped; fg takes it again, the picture is
# repainted, and the run ends as usual.
pane_script <<'EOF_PANE'
set -m
stty -g >"$work/settings.before"
: <"$work/go"
run_program
status=$?
if [ "$status" -eq $((128 + $(kill -l TSTP))) ]; then
    stty -g >"$work/settings.stopped"
    : <"$work/go3"
    fg
    status=$?
fi
echo "$status" >"$work/status"
stty -g >"$work/settings.after"
: <"$work/go2"
EOF_PANE
mkfifo "$work/go3"
rm -f "$work/pid"
start_pane 80 25 LANG=C.UTF-8
release go
# The stop lands during the phases or, where they were over before the pane
# was looked at, at the key wait: both must give the terminal back.
wait_for 20 rule_or_result "$(repeat ─ 80)" || fail "TSTP: the run never showed its rule"
wait_for 5 file_exists "$work/pid" || fail "TSTP: no process id"
kill -s TSTP "$(cat "$work/pid")"
wait_for 5 file_exists "$work/settings.stopped" || fail "TSTP: the run did not stop"
check "TSTP: normal screen while stopped" 0 "$(pane_format '#{alternate_on}')"
check "TSTP: cursor shown while stopped" 1 "$(pane_format '#{cursor_flag}')"
pane_text | grep -qE 'Quillfen|─|[0-9]{6}' && fail "TSTP: the surface is on the normal screen"
check "TSTP: settings as before while stopped" "$(cat "$work/settings.before")" \
    "$(cat "$work/settings.stopped")"
release go3
wait_for 5 pane_is '#{alternate_on}' 1 || fail "fg: the surface did not come back"
wait_for 5 line_has 1 "Quillfen bench test [KT]" || fail "fg: the banner was not repainted"
wait_for 60 line_has 10 "Result: " || fail "fg: the run did not reach its result"
tmx send-keys -t 0 x
wait_for 10 file_exists "$work/status" || fail "fg: the key did not end the wait"
check "fg: exit status" 0 "$(cat "$work/status" 2>/dev/null)"
check "fg: settings as before" "$(cat "$work/settings.before")" "$(cat "$work/settings.after")"
release go2
finish
