# The checker and the program from outside, as a user runs them: the
# command-line conventions (--help, -h, --version, usage errors, write
# errors), what the checker says of listings that are right, damaged, in
# software arithmetic or no listing at all, and that hostile input (an
# endless stream of zeros, a file ten listings long) ends at once in bounded
# memory. Peak memory is measured with GNU time and printed.
source "$(dirname "$0")/install_harness.bash"
needs /usr/bin/time time
needs setsid util-linux

checker=$build_dir/quillfen-check
program=$build_dir/quillfen

# run_checker ARGS...: sets status, out, err (and kb, its peak memory in KiB).
run_checker() {
    status=0
    /usr/bin/time -f '%M' -o "$work/time" "$checker" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    kb=$(tail -n 1 "$work/time")
}

# The conventions of both programs.
for help in --help -h; do
    run_checker $help
    check "$help: exit status" 0 "$status"
    check "$help: nothing on stderr" "" "$err"
    check "$help: usage line" "usage: quillfen-check [--software] [--accuracy] [--json] [--plot FILE.svg] FILE..." "$(head -n 1 "$work/out")"
done
run_checker --version
check "--version: exit status" 0 "$status"
check "--version" "quillfen-check (quillfen) $version" "$out"
status=0
out=$("$program" --version) || status=$?
check "quillfen --version: exit status" 0 "$status"
check "quillfen --version" "quillfen $version" "$out"
status=0
out=$("$program" --help) || status=$?
check "quillfen --help: exit status" 0 "$status"
contains "quillfen --help" "$out" "usage: quillfen"
# Every other argument is ignored: a headless run with one gives a listing.
status=0
setsid -w "$program" --frobnicate >"$work/x87.txt" </dev/null 2>"$work/run.err" || status=$?
check "quillfen --frobnicate: a normal run" 0 "$status"

for args in "--frobnicate $work/x87.txt" "" "-x"; do
    run_checker $args
    check "usage error ($args): exit status" 2 "$status"
    check "usage error ($args): nothing on stdout" "" "$out"
    contains "usage error ($args)" "$err" "Try 'quillfen-check --help' for more information."
done
run_checker --frobnicate "$work/x87.txt"
contains "unknown option" "$err" "quillfen-check: unknown option '--frobnicate'"

# Write errors fail as coreutils' do: a message and a status that is not 0.
for args in --help --version "$work/x87.txt"; do
    status=0
    "$checker" $args >/dev/full 2>"$work/err" || status=$?
    check "$args > /dev/full: exit status" 2 "$status"
    contains "$args > /dev/full" "$(cat "$work/err")" "quillfen-check: write error: No space left on device"
done
status=0
"$program" --help >/dev/full 2>"$work/err" || status=$?
check "quillfen --help > /dev/full: exit status" 1 "$status"
contains "quillfen --help > /dev/full" "$(cat "$work/err")" "quillfen: write error: No space left on device"

# Listings that are right, on the x87 and in software arithmetic with and
# without the NO87 line, which the checker knows without --software.
run_checker "$work/x87.txt"
check "x87 listing: exit status" 0 "$status"
check "x87 listing" "quillfen-check: $work/x87.txt: listing ok: 400000 steps follow the layout, phases 3 and 4 match, every other value lies within its bound of the true value" "$out"
echo "checker on a whole listing: peak memory $kb KiB"
NO87=soft setsid -w "$program" >"$work/marked.txt" </dev/null
NO87= setsid -w "$program" >"$work/software.txt" </dev/null
run_checker "$work/marked.txt"
check "NO87 listing with its line: exit status" 0 "$status"
contains "NO87 listing with its line" "$out" "the whole software listing matches (a NO87 run: its first line is the NO87 text)"
run_checker "$work/software.txt"
check "NO87 listing without a line: exit status" 0 "$status"
contains "NO87 listing without a line" "$out" "the whole software listing matches (a NO87 run, known by its checksum)"
run_checker --software "$work/x87.txt"
check "an x87 listing as software: exit status" 1 "$status"
contains "an x87 listing as software" "$out" "the software arithmetic prints"

# One changed digit per phase: named with the file, line, phase, step and value.
sed '1000s/-1\.23222338420668/-2.23222338420668/' "$work/x87.txt" >"$work/changed.txt"
run_checker "$work/changed.txt"
check "phase 1 digit: exit status" 1 "$status"
contains "phase 1 digit" "$out" "quillfen-check: $work/changed.txt: line 1000: phase 1, x = 940, value A is \"-2.23222338420668\", its true value \"-1.23222338420668\""
contains "phase 1 digit" "$out" "more than the bound of"
# Phase p >= 2, step x is on line 3 + 50000 (p - 1) + x + the tail rows of phase 1.
tails=$(grep -c -x $'    \r' "$work/x87.txt")
for phase in 2 3 4 5 6 7 8; do
    line=$((3 + 50000 * (phase - 1) + 100 + tails))
    digit=$(sed -n "${line}p" "$work/x87.txt" | grep -o -m1 '[1-9]' | head -n 1)
    sed "${line}s/$digit/$((digit % 9 + 1))/" "$work/x87.txt" >"$work/changed.txt"
    run_checker "$work/changed.txt"
    check "phase $phase digit: exit status" 1 "$status"
    contains "phase $phase digit" "$out" "quillfen-check: $work/changed.txt: line $line: phase $phase, x = 100, value A is"
done

printf 'Quillfen bench test [KT]\nWritten by the Quillfen bench team\n' >"$work/unix.txt"
run_checker "$work/unix.txt"
check "LF-only listing: exit status" 1 "$status"
contains "LF-only listing" "$out" "quillfen-check: $work/unix.txt: the lines end in LF alone, not in CR LF"

# No listing at all: refused on stderr with status 2, however big.
run_checker "$work"
check "a folder: exit status" 2 "$status"
check "a folder: stderr" "quillfen-check: $work: read error: Is a directory" "$err"
run_checker "$work/missing.txt"
check "a missing file: exit status" 2 "$status"
check "a missing file: stderr" "quillfen-check: $work/missing.txt: cannot open: No such file or directory" "$err"
for zeros in /dev/zero -; do
    start=$(date +%s%N)
    status=0
    /usr/bin/time -f '%M' -o "$work/time" timeout 10 "$checker" "$zeros" </dev/zero >"$work/out" 2>"$work/err" || status=$?
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    check "zeros ($zeros): exit status" 2 "$status"
    contains "zeros ($zeros)" "$(cat "$work/err")" "not a listing of the benchmark (no title line): binary data (byte 00 at offset 0)"
    [ "$ms" -lt 1000 ] || fail "zeros ($zeros): took $ms ms"
    echo "zeros ($zeros): $ms ms, peak memory $(tail -n 1 "$work/time") KiB"
done
# Ten listings in one file, about 300 MB: the first one's end decides, in bounded memory.
for i in 1 2 3 4 5 6 7 8 9 10; do cat "$work/x87.txt"; done >"$work/ten.txt"
run_checker "$work/ten.txt"
check "ten listings: exit status" 1 "$status"
contains "ten listings" "$out" "there is more after the result line"
[ "$kb" -lt 65536 ] || fail "ten listings: peak memory $kb KiB, more than 64 MiB"
echo "ten listings ($(stat -c %s "$work/ten.txt") bytes): peak memory $kb KiB"
rm -f "$work/ten.txt"
# A listing that goes on without end on standard input: wrong where it should end.
status=0
(cat "$work/x87.txt"; cat /dev/zero) | /usr/bin/time -f '%M' -o "$work/time" timeout 20 "$checker" - >"$work/out" 2>&1 || status=$?
check "endless listing: exit status" 1 "$status"
contains "endless listing" "$(cat "$work/out")" "quillfen-check: -: line $(( $(wc -l <"$work/x87.txt") + 1 )): there is more after the result line"
kb=$(tail -n 1 "$work/time")
[ "$kb" -lt 65536 ] || fail "endless listing: peak memory $kb KiB, more than 64 MiB"
echo "endless listing: peak memory $kb KiB"
finish
