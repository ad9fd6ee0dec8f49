# Every way a run can end, on a real terminal (a tmux pane), as a table: a
# row is a case. Each row names the command the pane runs (its status is the
# program's), what the test does to it, the exit status it must end with,
# and the checks made afterwards. Flow control, fatal signals, stops and
# continues, closed descriptors, no controlling terminal, redirected output
# at the wait and on a fatal signal, output lost to write errors, a full
# input queue, the NO87 text with control characters, and the terminal
# type read from TERM.
source "$(dirname "$0")/tmux_harness.bash"
export LC_ALL=C.UTF-8
probe=$build_dir/frame_probe
mkfifo "$work/go3" "$work/go4"

# The pane runs $work/command, which leaves the program's status in $status.
pane_script <<'EOF_PANE'
ulimit -c 0
run_probe() { (echo "$BASHPID" >"$work/pid"; exec "$probe" "$@"); }
stty -g >"$work/settings.before"
: <"$work/go"
. "$work/command"
echo "$status" >"$work/status"
stty -g >"$work/settings.after"
: <"$work/go2"
IFS= read -r -s -t 1 -d '' queued || true
printf '%s' "$queued" >"$work/next_reader"
EOF_PANE
sed -i "1a probe='$probe'" "$work/pane.sh"
# An entry whose strings run past the end of its file (a fuzz target's find).
sed -i "1a damaged='$(cd "$(dirname "$0")" && pwd)/fuzz/corpus/terminal_caps/overrun-in-library'" "$work/pane.sh"

inner=$(repeat ─ 78)
# Pastes of every length the key wait must survive: up to the input queue's
# size and far beyond it, every five bytes a different number.
for size in 4100 6000 65536 204800; do
    seq -f '%05g' 0 $((size / 5)) | tr -d '\n' >"$work/paste-$size"
    truncate -s "$size" "$work/paste-$size"
done

# --- Actions: each starts the pane and brings the program to its end.

start() { start_pane 80 25 LANG=C.UTF-8; release go; }
frame_closed() { line_has 25 "└${inner}┘"; }
to_wait() {  # the picture complete at the key wait
    start
    wait_for 60 frame_closed || fail "$name: the frame never closed"
    sleep 0.3
}
key() { tmx send-keys -t 0 "${1:-x}"; }
ended() { wait_for "${1:-10}" file_exists "$work/status"; }
pid() { cat "$work/pid"; }

wait_then_key() { to_wait; key; }

# Ctrl-S at the wait, a key, and Ctrl-Q only well after the run has ended.
flow_stop_at_wait() {
    to_wait
    key C-s
    sleep 0.2
    key x
    ended 3 || fail "$name: the run waited for Ctrl-Q"
    key C-q
}

# Ctrl-S during the phases, then a signal that ends the run.
flow_stop_then_term() {
    start_stopped_mid_phase LANG=C.UTF-8 || return
    key C-s
    sleep 0.1
    kill -s TERM "$pid"
    kill -s CONT "$pid"
    ended 3 || fail "$name: the run waited for Ctrl-Q"
    key C-q
}

signal_mid_phase() {  # SIGNAL: held while stopped, taken mid-phase on continuing
    start_stopped_mid_phase LANG=C.UTF-8 || return
    kill -s "$1" "$pid"
    kill -s CONT "$pid"
    ended || return
}
signal_at_wait() {
    to_wait
    kill -s "$1" "$(pid)"
}

# A SIGALRM is the refresh timer's: the run goes on to its result.
alarm_mid_phase() {
    start_stopped_mid_phase LANG=C.UTF-8 || return
    kill -s ALRM "$pid"
    kill -s CONT "$pid"
    wait_for 60 line_has 10 "Result: " || fail "$name: no result"
    key
}

# The score is in the file while the picture is held, before any key.
result_before_key() {
    to_wait
    tail -c 300 "$work/out" 2>/dev/null | grep -qaE $'Result: [ -][0-9.]+ \r$' ||
        fail "$name: the result line is not in the output during the wait"
    key
}

to_prompt() {
    start
    wait_for 10 line_has 1 "Probe waiting for a key" || fail "$name: the probe never waited"
    key a
    wait_for 10 pane_has "Press any key to return to system" || fail "$name: no prompt"
    sleep 0.5  # past the pause before the keystroke wait
}
pane_has() { pane_text | grep -qF -- "$1"; }
signal_at_prompt() { to_prompt; kill -s "$1" "$(pid)"; }
# Continuing at the prompt keeps its mode: one key, unechoed, without Enter.
cont_at_prompt() {
    to_prompt
    kill -s CONT "$(pid)"
    sleep 0.2
    key b
}
stop_cont_at_prompt() {
    to_prompt
    kill -s STOP "$(pid)"
    sleep 0.2
    kill -s CONT "$(pid)"
    sleep 0.2
    key b
}

process_state() { awk '{print $3}' "/proc/$1/stat" 2>/dev/null; }
stopped() { [ "$(process_state "$(pid)")" = T ]; }
pgid() { ps -o pgid= -p "$(pid)" | tr -d ' '; }
group_stopped() {  # every process of the program's process group
    local p
    for p in $(pgrep -g "$(pgid)"); do [ "$(process_state "$p")" = T ] || return 1; done
}
# A stop, then bg: the shell keeps its screen while the run goes on in the
# background; at the key wait the program stops, with its process group,
# until fg. The stop comes mid-phase (SIGSTOP, which the program cannot
# see), at the wait (SIGTSTP), or at the wait to a pipeline's whole group
# (SIGTSTP, as Ctrl-Z sends it).
stop_bg_fg() {  # mid-phase | at-wait | at-wait-group
    if [ "$1" = mid-phase ]; then
        start_stopped_once_mid_phase LANG=C.UTF-8 || return
    else
        to_wait
        if [ "$1" = at-wait-group ]; then kill -s TSTP -- -"$(pgid)"; else kill -s TSTP "$(pid)"; fi
        wait_for 5 pane_is '#{alternate_on}' 0 || {
            fail "$name: the stop did not give the screen back"
            echo "  group $(pgid): $(for p in $(pgrep -g "$(pgid)"); do ps -o pid=,stat=,wchan=,comm= -p "$p"; done | tr "\n" ";")"
        }
    fi
    release go3  # bg
    local deadline=$((SECONDS + 30))
    while ! stopped || ! group_stopped; do
        [ "$SECONDS" -lt "$deadline" ] || { fail "$name: the job did not stop at the key wait"; break; }
        sleep 0.05
    done
    check "$name: screen while in the background" 0 "$(pane_format '#{alternate_on}')"
    if pane_has "Quillfen"; then fail "$name: the background run drew on the shell's screen"; fi
    release go4  # fg
    # Into a pipe the text goes to the pipe: the picture is the frame alone.
    if [ "$1" = at-wait-group ]; then
        wait_for 10 frame_closed || fail "$name: fg did not show the picture"
    else
        wait_for 10 line_has 10 "Result: " || fail "$name: fg did not show the result"
    fi
    key
}

# A long paste during the phases fills the terminal's input queue and more
# of it waits in the terminal; the key comes DELAY seconds after the score.
paste=
paste_mid_phase() {  # SIZE DELAY
    paste=$(cat "$work/paste-$1")
    start_stopped_mid_phase LANG=C.UTF-8 || return
    tmx load-buffer -b paste "$work/paste-$1"
    tmx paste-buffer -d -b paste -t 0
    sleep 0.2
    kill -s CONT "$pid"
    wait_for 60 line_has 10 "Result: " || fail "$name: no result"
    sleep "$2"
    key
}

# --- Checks after the end.

given_back() {
    check "$name: normal screen" 0 "$(pane_format '#{alternate_on}')"
    check "$name: cursor shown" 1 "$(pane_format '#{cursor_flag}')"
    check "$name: settings as before" "$(cat "$work/settings.before")" \
        "$(cat "$work/settings.after" 2>/dev/null)"
}
blank() {
    check "$name: screen blank" "" "$(pane_text | tr -d ' \n')"
    check "$name: cursor at the top left" "0,0" "$(pane_format '#{cursor_x},#{cursor_y}')"
}
no_surface() { pane_text | grep -qE 'Quillfen|─|│' && fail "$name: the surface is still shown"; }
next_is() {  # what the next reader of the terminal gets
    release go2
    wait_for 5 file_exists "$work/next_reader" || true
    check "$name: the next reader gets" "$1" "$(cat "$work/next_reader" 2>/dev/null)"
}
next_x() { next_is x; }
stderr_is() { check "$name: standard error" "$1" "$(cat "$work/stderr" 2>/dev/null)"; }
stderr_empty() { stderr_is ""; }
enospc() { stderr_is "quillfen: standard output: No space left on device; the listing is incomplete"; }
efbig() { stderr_is "quillfen: standard output: File too large; the listing is incomplete"; }
result_in_file() {
    tail -c 300 "$work/out" | grep -qaE $'Result: [ -][0-9.]+ \r$' || fail "$name: no result line at the file's end"
}
whole_lines() {  # up to a line end, and more than the banner
    check "$name: the file ends at a line end" "0d0a" "$(tail -c 2 "$work/out" | od -An -tx1 | tr -d ' \n')"
    [ "$(wc -l <"$work/out")" -gt 100 ] || fail "$name: the file lost the listing: $(wc -c <"$work/out") bytes"
}
no_text_on_surface() {
    [ "$(pane_text | grep -cE '[0-9]|Result|Quillfen')" = 0 ] || fail "$name: text on the terminal"
}
paste_suffix() {
    release go2
    wait_for 5 file_exists "$work/next_reader" || true
    local got
    got=$(cat "$work/next_reader" 2>/dev/null)
    [ "${got: -1}" = x ] || fail "$name: the key that ended the wait is not last: ${got: -20}"
    got=${got%x}
    [ "${#got}" -ge 3000 ] || fail "$name: only ${#got} of the paste's ${#paste} bytes kept"
    [ "${paste: -${#got}}" = "$got" ] || fail "$name: the queue kept is not the paste's end, in order"
}
file_starts() {  # BYTES (printf form)
    check "$name: the file begins" "$(printf "$1" | od -An -tx1)" "$(head -c "$(printf "$1" | wc -c)" "$work/out" | od -An -tx1)"
}
no87_starts() { file_starts 'a\033b\r\nQuillfen'; }
no87_visible() {
    check "$name: the NO87 text shown" '^[]2;pwned^G' "$(pane_line 1)"
    [ "$(pane_format '#{pane_title}')" != pwned ] || fail "$name: the NO87 text set the title"
    grep -qF "terminal type 'dumb'" "$work/stderr" || fail "$name: no hint naming dumb: $(cat "$work/stderr")"
    pane_has "Illegal function call" || fail "$name: no error 5 report"
}
colours() {  # what the surface's cells are drawn with, as tmux renders them
    tmx capture-pane -p -e -t 0 | head -1 | od -c | tr -s ' \n' ' '
}
alt_during_run=
no_entry_said() { stderr_is "quillfen: TERM=no-such-type: no terminfo entry, drawn as xterm"; }
damaged_said() { stderr_is "quillfen: TERM=fz-sync: terminfo entry damaged, drawn as xterm"; }
# A pixel display chosen inside tmux: cells (term_wait saw the result line
# in them) and, after the run, why.
no_sixel_in_tmux() { stderr_is "quillfen: QUILLFEN_DISPLAY=sixel: inside tmux, which passes no sixel images through by default; shown in cells"; }
no_kitty_in_tmux() { stderr_is "quillfen: QUILLFEN_DISPLAY=kitty: inside tmux, which passes no kitty images through by default; shown in cells"; }
on_normal_screen() { [ "$alt_during_run" = 0 ] || fail "$name: the run used an alternate screen"; }
cube_colours() { grep -qF '38;5;231' <<<"$captured" || fail "$name: not the 256-colour white"; }
basic_colours() {
    grep -qF '38;5' <<<"$captured" && fail "$name: 256-colour codes on an 8-colour terminal"
    grep -qE '\[(0;)?37m|37;40m' <<<"$captured" || fail "$name: not white (37): $captured"
}
no_colours() { grep -qE '\[[0-9;]*3[0-9]m' <<<"$captured" && fail "$name: colours on a terminal without"; true; }

# For the TERM rows: what the terminal shows at the wait, noted before the key.
term_wait() {
    to_wait
    alt_during_run=$(pane_format '#{alternate_on}')
    captured=$(tmx capture-pane -p -e -t 0)
    line_has 10 "Result: " || fail "$name: no result line at the wait"
    key
}

ST() { echo $((128 + $(kill -l "$1"))); }

# name | command in the pane | action | exit status | checks
rows=(
    "ctrl-s at the wait | run_program | flow_stop_at_wait | 0 | given_back blank next_x"
    "ctrl-s, then TERM | run_program | flow_stop_then_term | $(ST TERM) | given_back no_surface"
    "ALRM mid-phase | run_program | alarm_mid_phase | 0 | given_back blank"
)
for s in USR1 USR2 XCPU VTALRM PROF IO SYS TRAP PWR STKFLT FPE PIPE RTMIN RTMIN+3 RTMAX; do
    rows+=("$s mid-phase | run_program | signal_mid_phase $s | $(ST "$s") | given_back no_surface")
done
rows+=(
    "TERM at the wait, redirected | run_program >\"\$work/out\" | signal_at_wait TERM | $(ST TERM) | given_back result_in_file"
    "HUP mid-phase, redirected | run_program >\"\$work/out\" | signal_mid_phase HUP | $(ST HUP) | given_back whole_lines"
    "result in a pipe at the wait | run_program | tee \"\$work/out\" >/dev/null; status=\${PIPESTATUS[0]} | result_before_key | 0 | given_back blank"
    "TERM at the prompt | run_probe key_wait_then_natural_log_of_zero | signal_at_prompt TERM | $(ST TERM) | given_back"
    "USR1 at the prompt | run_probe key_wait_then_natural_log_of_zero | signal_at_prompt USR1 | $(ST USR1) | given_back"
    "CONT at the prompt | run_probe key_wait_then_natural_log_of_zero | cont_at_prompt | 255 | given_back"
    "STOP, CONT at the prompt | run_probe key_wait_then_natural_log_of_zero | stop_cont_at_prompt | 255 | given_back"
    "SIGSTOP mid-phase, bg, fg | set -m; run_program; status=\$?; while [ \$status -ge 147 ] && [ \$status -le 150 ]; do : <\"\$work/go3\"; bg; : <\"\$work/go4\"; fg; status=\$?; done | stop_bg_fg mid-phase | 0 | given_back blank"
    "TSTP at the wait, bg, fg | set -m; run_program; status=\$?; while [ \$status -ge 147 ] && [ \$status -le 150 ]; do : <\"\$work/go3\"; bg; : <\"\$work/go4\"; fg; status=\$?; done | stop_bg_fg at-wait | 0 | given_back blank"
    "tail -n 1: TSTP at the wait, bg, fg | set -m -o pipefail; run_program | tail -n 1 >\"\$work/out\"; status=\$?; while [ \$status -ge 147 ] && [ \$status -le 150 ]; do : <\"\$work/go3\"; bg; : <\"\$work/go4\"; fg; status=\$?; done | stop_bg_fg at-wait-group | 0 | given_back blank result_in_file"
    "cat: TSTP at the wait, bg, fg | set -m -o pipefail; run_program | cat >\"\$work/out\"; status=\$?; while [ \$status -ge 147 ] && [ \$status -le 150 ]; do : <\"\$work/go3\"; bg; : <\"\$work/go4\"; fg; status=\$?; done | stop_bg_fg at-wait-group | 0 | given_back blank result_in_file"
    "stdout closed | run_program >&- | wait_then_key | 0 | given_back blank"
    "stdin and stderr closed | run_program <&- 2>&- | wait_then_key | 0 | given_back blank next_x"
    "no controlling terminal | setsid -w \"\$program\" | wait_then_key | 0 | given_back blank"
    "NO87, stdout a closed pipe | (sleep 0.3; NO87=emulated exec \"\$program\") 2>\"\$work/stderr\" | true; status=\${PIPESTATUS[0]} | wait_then_key | 0 | given_back stderr_empty"
    "stdout on /dev/full | run_program >/dev/full 2>\"\$work/stderr\" | wait_then_key | 1 | given_back enospc"
    "file size limit | (ulimit -f 8; run_program >\"\$work/out\" 2>\"\$work/stderr\") | wait_then_key | 1 | given_back efbig"
    "reader stops early | run_program 2>\"\$work/stderr\" | head -c 100 >/dev/null; status=\${PIPESTATUS[0]} | wait_then_key | 0 | given_back stderr_empty"
    "NO87 to a file | NO87=\$'a\\033b' run_program >\"\$work/out\" | wait_then_key | 0 | given_back no87_starts"
    "NO87 asks the terminal | NO87=\$'\\033[c' run_program | wait_then_key | 0 | given_back next_x"
    "TERM=dumb, NO87 with controls | TERM=dumb NO87=\$'\\033]2;pwned\\a' run_program 2>\"\$work/stderr\" | to_prompt_key | 255 | given_back no87_visible"
    "TERM=linux | TERM=linux run_program | term_wait | 0 | given_back blank on_normal_screen basic_colours"
    "TERM=vt100 | TERM=vt100 run_program | term_wait | 0 | given_back blank on_normal_screen no_colours"
    "TERM without an entry | TERM=no-such-type run_program 2>\"\$work/stderr\" | term_wait | 0 | given_back blank cube_colours no_entry_said"
    "TERM=linux, four descriptors | (echo \"\$BASHPID\" >\"\$work/pid\"; ulimit -n 4; TERM=linux exec \"\$program\") 2>\"\$work/stderr\" | term_wait | 0 | given_back blank on_normal_screen basic_colours stderr_empty"
    "TERMINFO with a damaged entry | mkdir -p \"\$work/ti/f\"; cp \"\$damaged\" \"\$work/ti/f/fz-sync\"; TERMINFO=\"\$work/ti\" TERM=fz-sync run_program 2>\"\$work/stderr\" | term_wait | 0 | given_back blank cube_colours damaged_said"
    "sixel chosen inside tmux | QUILLFEN_DISPLAY=sixel run_program 2>\"\$work/stderr\" | term_wait | 0 | given_back blank no_sixel_in_tmux"
    "kitty chosen inside tmux | QUILLFEN_DISPLAY=kitty run_program 2>\"\$work/stderr\" | term_wait | 0 | given_back blank no_kitty_in_tmux"
)

# The key after a paste that filled the input queue, at every delay after
# the score: it ends the wait, is queued last, behind the paste's end.
for size in 4100 6000 65536 204800; do
    for delay in 0.0 0.1 0.2 0.3 0.5 1.0; do
        rows+=("paste of $size, key at $delay s | run_program | paste_mid_phase $size $delay | 0 | given_back blank paste_suffix")
    done
done

# The dumb terminal refuses the surface at once: error 5, then the prompt.
to_prompt_key() {
    start
    wait_for 10 pane_has "Press any key to return to system" || fail "$name: no prompt"
    sleep 0.5
    key
}

trim() { local s=$1; s=${s#"${s%%[! ]*}"}; printf '%s' "${s%"${s##*[! ]}"}"; }

# What a run that did not end was doing, for the log: where the program
# sleeps and the pane terminal's modes and queue.
describe_hang() {
    local p tty
    p=$(cat "$work/pid" 2>/dev/null) || return 0
    tty=$(tmx display -p -t 0 '#{pane_tty}')
    echo "  program $p: $(tr '\0' ' ' </proc/"$p"/stat 2>/dev/null | cut -d' ' -f3), waiting in $(cat /proc/"$p"/wchan 2>/dev/null)"
    echo "  pane terminal: $(stty -a <"$tty" 2>/dev/null | tr '\n' ' ')"
}

run_row() {
    IFS='|' read -r -a field <<<"$1"
    # The command may itself hold '|' (pipes): the fields are counted from both ends.
    n=${#field[@]}
    name=$(trim "${field[0]}")
    command=$(IFS='|'; trim "${field[*]:1:n-4}")
    action=$(trim "${field[n-3]}")
    expected=$(trim "${field[n-2]}")
    checks=$(trim "${field[n-1]}")
    rm -f "$work/out" "$work/pid"
    # A status computed by the command itself (PIPESTATUS) stands; else $?.
    if [[ $command == *status=* ]]; then printf '%s\n' "$command" >"$work/command"; else
        printf '%s\nstatus=$?\n' "$command" >"$work/command"; fi
    $action || true
    ended 15 || { fail "$name: the run did not end"; describe_hang; }
    check "$name: exit status" "$expected" "$(cat "$work/status" 2>/dev/null)"
    for c in $checks; do $c || true; done
    [[ $checks == *next_* || $checks == *paste_* ]] || release go2
}

# ROWS=PATTERN runs only the rows whose line matches it (an extended regex).
for row in "${rows[@]}"; do
    [[ -z ${ROWS:-} || $row =~ $ROWS ]] || continue
    run_row "$row"
done
finish
