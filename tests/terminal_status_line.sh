# tmux as a user runs it: attached to a terminal, with its status line on,
# which takes one row of the window. The outer pane stands for the user's
# terminal window; an inner tmux client runs in it, and the program runs in
# the inner pane. A window of 81 x 26 leaves an 81 x 25 pane, where the run
# ends at the key wait as usual; one of 80 x 25 leaves 80 x 24, where the
# run ends with the error the README and the man page describe: the line on
# standard error naming both sizes and the error, the report with the same
# error's message, the prompt, and status 255.
source "$(dirname "$0")/tmux_harness.bash"

source_dir=$(cd "$(dirname "$0")/.." && pwd)
inner=$work/inner.sock
tmi() { tmux -S "$inner" -f /dev/null "$@"; }
trap 'tmi kill-server 2>/dev/null || true; cleanup' EXIT

cat >"$work/inner.sh" <<EOF_INNER
'$program' 2>'$work/stderr'
echo \$? >'$work/status'
: <'$work/go2'
EOF_INNER
pane_script <<'EOF_PANE'
: <"$work/go"
exec tmux -S "$work/inner.sock" -f /dev/null new-session \
    "bash --noprofile --norc '$work/inner.sh'" \; set -g status on
EOF_PANE

inner_up() { tmi has-session 2>/dev/null; }
inner_text() { tmi capture-pane -p -t 0; }
inner_has() { inner_text | grep -qF -- "$1"; }
report='^(Illegal function call) in module QUILFEN  at address [0-9A-F]{4}:[0-9A-F]{4}$'

# window (outer pane) | pane the program gets | how the run ends
cases=(
    "81 26 | 81x25 | key_wait"
    "80 26 | 80x25 | key_wait"
    "80 25 | 80x24 | too_small"
)
for row in "${cases[@]}"; do
    IFS='|' read -r window pane ending <<<"$row"
    read -r columns rows <<<"$window"
    window=$(echo $window) pane=${pane// /} ending=${ending// /}
    tmi kill-server 2>/dev/null || true
    start_pane "$columns" "$rows" LANG=C.UTF-8
    release go
    wait_for 10 inner_up || { fail "$window: the inner tmux did not start"; continue; }
    check "$window: status line on" on "$(tmi show-options -gv status)"
    check "$window: the program's pane" "$pane" "$(tmi display-message -p -t 0 '#{pane_width}x#{pane_height}')"
    case $ending in
    key_wait)
        wait_for 20 inner_has "Result:" || fail "$window: no result line"
        inner_text | sed -n 1p | grep -qF "Quillfen bench test" || fail "$window: the banner is not on the pane's first row"
        tmx send-keys -t 0 Enter
        wait_for 10 file_exists "$work/status" || fail "$window: Enter did not end the wait"
        check "$window: exit status" 0 "$(cat "$work/status" 2>/dev/null)"
        check "$window: standard error" "" "$(cat "$work/stderr" 2>/dev/null)"
        ;;
    too_small)
        wait_for 10 inner_has "Press any key to return to system" || fail "$window: no prompt"
        check "$window: standard error" \
            "quillfen: terminal is $pane, needs at least 80x25 (columns x rows); the run ends with error 5, Illegal function call" \
            "$(cat "$work/stderr" 2>/dev/null)"
        # The README and the man page show this line as it is.
        line=$(cat "$work/stderr" 2>/dev/null)
        for doc in README.md packaging/quillfen.1.in; do
            grep -qxF -- "$line" "$source_dir/$doc" || fail "$window: $doc does not show the line on standard error"
        done
        # The report names the same error as the line on standard error.
        message=$(inner_text | grep -E "$report" | sed -E "s/$report/\\1/")
        check "$window: the report's error" "Illegal function call" "$message"
        sleep 0.5  # past the prompt's pause, so that the key is taken
        tmx send-keys -t 0 x
        wait_for 10 file_exists "$work/status" || fail "$window: a key did not end the prompt"
        check "$window: exit status" 255 "$(cat "$work/status" 2>/dev/null)"
        ;;
    esac
    release go2
done
finish
