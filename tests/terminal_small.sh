# A terminal too small for the surface: error 5 and status 255, one line on
# standard error that names the size needed and the size found, and the
# terminal left as it was (normal screen, cursor shown, same settings).
source "$(dirname "$0")/tmux_harness.bash"

pane_script <<'EOF_PANE'
stty -g >"$work/settings.before"
: <"$work/go"
"$program" </dev/null 2>"$work/stderr"
echo $? >"$work/status"
stty -g >"$work/settings.after"
: <"$work/go2"
EOF_PANE

for size in "80 24" "79 25" "40 10"; do
    read -r columns rows <<<"$size"
    start_pane "$columns" "$rows" LANG=C.UTF-8
    release go
    wait_for 10 file_exists "$work/status" || fail "$size: the run did not end"
    check "$size: exit status" 255 "$(cat "$work/status" 2>/dev/null)"
    grep -qF "terminal is ${columns}x$rows," "$work/stderr" ||
        fail "$size: standard error does not name the size found: $(cat "$work/stderr")"
    grep -qF "needs at least 80x25 (columns x rows)" "$work/stderr" ||
        fail "$size: standard error does not name the size needed"
    check "$size: one line on standard error" 1 "$(wc -l <"$work/stderr")"
    pane_text | grep -qF "Illegal function call" || fail "$size: no error 5 report"
    check "$size: normal screen" 0 "$(pane_format '#{alternate_on}')"
    check "$size: cursor shown" 1 "$(pane_format '#{cursor_flag}')"
    check "$size: settings as before" "$(cat "$work/settings.before")" "$(cat "$work/settings.after")"
    release go2
done
finish
