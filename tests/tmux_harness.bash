# Shared by the tests/terminal_*.sh end-to-end tests: runs build/quillfen in
# a pane of a private tmux server (one socket per test, so tests run in
# parallel and need no server of their own) and reads the pane back.
#
# A test writes its pane script with pane_script, starts the pane with
# start_pane COLUMNS ROWS, then release (the script waits on a fifo until
# then, so nothing races the setup). Helpers read the pane: pane_text,
# pane_format, wait_for. Everything is removed on exit.
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
program=$build_dir/quillfen
[ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed"; exit 1; }

work=$(mktemp -d /tmp/quillfen-tmux.XXXXXX)
socket=$work/tmux-0.sock
panes=0
mkfifo "$work/go" "$work/go2"

tmx() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
    tmx kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/check_helpers.bash"
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "--- pane at the end:"
        pane_text || true
        exit 1
    fi
    echo "ok"
}

# The pane runs this script under bash; $work and $program are set in it.
# The pane script may call run_program: the program in a subshell that first
# writes its process id to $work/pid, so the test can signal it directly.
pane_script() {
    {
        echo "work='$work'; program='$program'"
        echo 'run_program() { (echo "$BASHPID" >"$work/pid"; exec "$program" "$@"); }'
        cat
    } >"$work/pane.sh"
}

# A new server (and socket) each time, so a test may run several panes one
# after another without meeting a server that is still shutting down.
start_pane() {  # COLUMNS ROWS [ENV=VALUE ...]
    local columns=$1 rows=$2
    shift 2
    tmx kill-server 2>/dev/null || true
    panes=$((panes + 1))
    socket=$work/tmux-$panes.sock
    rm -f "$work/status" "$work/stderr" "$work/next_reader" "$work"/settings.*
    local env_args=()
    for e in "$@"; do env_args+=(-e "$e"); done
    tmx new-session -d -x "$columns" -y "$rows" "${env_args[@]}" \
        "exec env -u LC_ALL -u LC_CTYPE bash --noprofile --norc '$work/pane.sh'"
    tmx set-option -g remain-on-exit on
}

# Lets the pane script go on past its next ': <"$work/go"' (or go2): opening the
# fifo is the whole signal, so nothing is written that a reader could miss.
release() { timeout 10 bash -c ": >'$work/${1:-go}'" || fail "pane script never waited on ${1:-go}"; }

pane_text() { tmx capture-pane -p -t 0; }
pane_line() { pane_text | sed -n "${1}p"; }  # LINE from 1
pane_format() { tmx display-message -p -t 0 "$1"; }

# wait_for SECONDS COMMAND...: true as soon as COMMAND succeeds.
wait_for() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    while ! "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}
file_exists() { [ -s "$1" ]; }
pane_is() { [ "$(pane_format "$1")" = "$2" ]; }  # FORMAT VALUE
line_has() { pane_line "$1" | grep -qF -- "$2"; }

# repeat CHAR COUNT
repeat() { local s=""; for ((i = 0; i < $2; i++)); do s+=$1; done; printf '%s' "$s"; }

# The rule on row 4 stands only while the phases run, well under a tenth of
# a second: less than one look at the pane can take on a loaded machine. So
# a test that must see the run mid-phase runs the program in slices: stopped
# (SIGSTOP, which it cannot catch) from its start, it is let go for a few
# milliseconds at a time, and the pane is looked at between the slices, when
# what the terminal was sent before the stop has landed. It returns with the
# program stopped at the first look that shows RULE on row 4 (so before the
# end boxes) and $pid set; keys and signals sent while it is stopped reach it
# mid-phase when the caller continues it (kill -s CONT "$pid"). The run is
# started again if the result came first. The pane script must write the
# program's pid to $work/pid before it runs the program.
start_seeing_rule() {  # RULE COLUMNS ROWS [ENV=VALUE ...]
    local rule=$1 attempt
    shift
    for attempt in 1 2 3 4; do
        rm -f "$work/pid"
        start_pane "$@"
        release go
        wait_for 5 file_exists "$work/pid" || { fail "no process id"; return 1; }
        pid=$(cat "$work/pid")
        local deadline=$((SECONDS + 20))
        while [ "$SECONDS" -lt "$deadline" ] && kill -s STOP "$pid" 2>/dev/null; do
            sleep 0.03
            line_has 4 "$rule" && return 0
            if line_has 10 "Result: "; then kill -s CONT "$pid"; break; fi
            kill -s CONT "$pid"
            sleep 0.002
        done
    done
    fail "the rule never showed on row 4"
    return 1
}

# Whether the run shows its rule on row 4 or is over with its result.
rule_or_result() { line_has 4 "$1" || line_has 10 "Result: "; }

# The same in an 80 x 25 pane, for a test that must act during the phases.
start_stopped_mid_phase() {  # [ENV=VALUE ...]
    start_seeing_rule "$(repeat ─ 80)" 80 25 "$@"
}

# A shell with job control sees every stop of its job and takes the
# terminal back, so there the program can be stopped only once: when the
# rule shows while it runs freely. Leaves $pid set and the program stopped
# mid-phase; the run is started again if the stop came too late.
start_stopped_once_mid_phase() {  # [ENV=VALUE ...]
    local attempt rule
    rule=$(repeat ─ 80)
    for attempt in 1 2 3 4 5 6 7 8; do
        rm -f "$work/pid"
        start_pane 80 25 "$@"
        release go
        wait_for 5 file_exists "$work/pid" || { fail "no process id"; return 1; }
        pid=$(cat "$work/pid")
        local deadline=$((SECONDS + 10))
        while ! line_has 4 "$rule"; do
            [ "$SECONDS" -lt "$deadline" ] || break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.005
        done
        kill -s STOP "$pid" 2>/dev/null || continue
        sleep 0.05  # what the terminal was sent before the stop lands
        if line_has 4 "$rule" && ! line_has 10 "Result"; then return 0; fi
        kill -s CONT "$pid"
    done
    fail "could not stop the run during its phases"
    return 1
}
