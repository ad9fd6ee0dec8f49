#!/usr/bin/env bash
# The error path on a real terminal (tmux at 80 x 25): the report written on the
# normal screen after the display is given back, the pause prompt, a key typed
# before the prompt not ending it, one typed after it doing so, exit status 255,
# and a usable terminal afterwards. Without standard input on the terminal, the
# report stays on the screen and nothing is awaited.
set -u
build=${1:?usage: frame_console.sh BUILD_DIR}
probe=$(cd "$build" && pwd)/frame_probe
work=$(mktemp -d /tmp/frame_console.XXXXXX)
socket=$work/tmux.0.sock
cases=0
failures=0

finish() {
    for used in "$work"/tmux.*.sock; do tmux -S "$used" kill-server 2>/dev/null; done
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAIL: $*"
    echo "--- screen:"
    tmux -S "$socket" capture-pane -p -t probe 2>/dev/null
    failures=$((failures + 1))
}

screen() { tmux -S "$socket" capture-pane -p -t probe; }
pane_format() { tmux -S "$socket" display-message -p -t probe "$1"; }

# Waits up to $2 tenths of a second for the screen to match the regex $1.
wait_for_screen() {
    local tries=$2
    while ((tries-- > 0)); do
        screen | grep -Eq -- "$1" && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to $1 tenths of a second for the probe's status file.
wait_for_end() {
    local tries=$1
    while ((tries-- > 0)); do
        [ -s "$work/status" ] && return 0
        sleep 0.1
    done
    return 1
}

# Starts the command $2 in a fresh pane of 80 columns and $1 rows. After the
# command the pane records the exit status and the terminal settings, then
# stays open to be looked at.
start_pane() {
    rm -f "$work/status" "$work/stty"
    # A server of its own per case: a server being killed cannot take the next.
    tmux -S "$socket" kill-server 2>/dev/null
    cases=$((cases + 1))
    socket=$work/tmux.$cases.sock
    tmux -S "$socket" -f /dev/null new-session -d -s probe -x 80 -y "$1" \
        "$2; echo \$? > '$work/status'; stty -a > '$work/stty'; sleep 60"
}

# Starts the probe case $1 at 80 x 25; $2 redirects its standard input ("" for
# the terminal).
start_probe() { start_pane 25 "'$probe' $1 $2"; }

# Checks the terminal as the shell gets it back: normal screen, cursor shown,
# line editing, echo and signal keys on.
check_terminal_given_back() {
    [ "$(pane_format '#{alternate_on}')" = 0 ] || fail "still on the alternate screen at the end"
    [ "$(pane_format '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden at the end"
    for setting in icanon echo isig; do
        grep -Eq -- "(^| )$setting( |\$)" "$work/stty" || fail "terminal left without $setting"
    done
}

report='^(Illegal function call) in module QUILFEN  at address [0-9A-F]{4}:[0-9A-F]{4}$'
prompt='^Press any key to return to system$'

# --- The prompt on the terminal, and which keys end it.
start_probe key_wait_then_natural_log_of_zero ""
wait_for_screen 'Probe waiting for a key' 50 || fail "the probe never showed its surface"
[ "$(pane_format '#{alternate_on}')" = 1 ] || fail "the surface is not on the alternate screen"
tmux -S "$socket" send-keys -t probe a   # ends the probe's key wait and stays queued
wait_for_screen "$prompt" 50 || fail "no prompt after the error"
[ "$(pane_format '#{alternate_on}')" = 0 ] || fail "the prompt is not on the normal screen"
# Row 1 is the blank top line the display was given back with; the report
# begins with a line end, then the report line, an empty line and the prompt.
mapfile -t rows < <(screen)
[ -z "${rows[0]}" ] || fail "row 1 is not blank: '${rows[0]}'"
[[ ${rows[1]} =~ $report ]] || fail "row 2 is not the report: '${rows[1]}'"
[ -z "${rows[2]}" ] || fail "no empty line between report and prompt: '${rows[2]}'"
[[ ${rows[3]} =~ $prompt ]] || fail "row 4 is not the prompt: '${rows[3]}'"
# The key typed before the prompt was discarded: the probe still waits.
sleep 1
[ -e "$work/status" ] && fail "a key typed before the prompt ended the wait"
tmux -S "$socket" send-keys -t probe b
wait_for_end 50 || fail "a key typed after the prompt did not end the wait"
[ "$(cat "$work/status" 2>/dev/null)" = 255 ] || fail "exit status $(cat "$work/status" 2>/dev/null), not 255"
mapfile -t rows < <(screen)
[[ ${rows[1]} =~ $report ]] || fail "the report did not stay on the screen: '${rows[1]}'"
[[ ${rows[3]} =~ $prompt ]] || fail "the prompt line changed after the key: '${rows[3]}'"
[ -z "${rows[4]}" ] || fail "the key was echoed or more was written: '${rows[4]}'"
check_terminal_given_back

# --- Standard input redirected: no prompt, no wait, the report stays visible.
start_probe draw_then_natural_log_of_zero "< /dev/null"
wait_for_end 50 || fail "with standard input redirected the run did not end at once"
[ "$(cat "$work/status" 2>/dev/null)" = 255 ] || fail "exit status $(cat "$work/status" 2>/dev/null), not 255"
mapfile -t rows < <(screen)
[[ ${rows[1]} =~ $report ]] || fail "the report is not on the normal screen: '${rows[1]}'"
screen | grep -q 'Press any key' && fail "a prompt was shown with standard input redirected"
[ "$(pane_format '#{alternate_on}')" = 0 ] || fail "still on the alternate screen at the end"

# --- The real program on a terminal one row short: error 5 from entering the
# surface, the size hint on standard error, then the report and the prompt.
start_pane 24 "'$(cd "$build" && pwd)/quillfen'"
wait_for_screen "$prompt" 50 || fail "no prompt on the too-small terminal"
mapfile -t rows < <(screen)
[[ ${rows[0]} == *"terminal is 80x24, needs at least 80x25"* ]] || fail "no size hint on row 1: '${rows[0]}'"
reported=$(screen | grep -En "$report" | cut -d: -f1)
[ -n "$reported" ] || fail "no report for the too-small terminal"
if [ -n "$reported" ]; then
    [ -z "${rows[$reported]}" ] || fail "no empty line after the report: '${rows[$reported]}'"
    [[ ${rows[$((reported + 1))]} =~ $prompt ]] || fail "the prompt does not follow the empty line"
fi
# A key typed as soon as the prompt shows may fall in the pause (and is then
# discarded) or after it; either way it is not echoed.
tmux -S "$socket" send-keys -t probe x
sleep 1
[ -e "$work/status" ] || tmux -S "$socket" send-keys -t probe y
wait_for_end 50 || fail "a key after the pause did not end the prompt"
screen | grep -q '[xy]$' && fail "a key typed at the prompt was echoed"
[ "$(cat "$work/status" 2>/dev/null)" = 255 ] || fail "exit status $(cat "$work/status" 2>/dev/null), not 255"
check_terminal_given_back

if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "frame console: all checks passed"
