# cmake --install into a fresh prefix: the files land where a user looks for
# them, the installed program runs headless (a new session without a
# controlling terminal, output to a file) and the installed checker accepts
# its listing, reports its accuracy and handles its own command line.
source "$(dirname "$0")/install_harness.bash"
needs setsid util-linux

prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed"
for file in bin/quillfen bin/quillfen-check share/man/man1/quillfen.1 \
    share/man/man1/quillfen-check.1 share/doc/quillfen/README.md share/doc/quillfen/copyright; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for file in bin/quillfen bin/quillfen-check; do
    [ -x "$prefix/$file" ] || fail "not executable: $file"
done
check "nothing installed under another program's name" "" \
    "$(cd "$prefix/bin" && ls | grep -v '^quillfen' || true)"

checker=$prefix/bin/quillfen-check
status=0
setsid -w "$prefix/bin/quillfen" >"$work/listing.txt" </dev/null 2>"$work/errors" || status=$?
check "headless run: exit status" 0 "$status"
check "headless run: nothing on stderr" "" "$(cat "$work/errors")"
status=0
out=$("$checker" --accuracy "$work/listing.txt" 2>&1) || status=$?
check "checker on the listing: exit status" 0 "$status"
contains "checker on the listing" "$out" "listing ok: 400000 steps follow the layout, phases 3 and 4 match"
for phase in 1 2 5 6 7 8; do
    contains "accuracy report" "$out" "phase $phase: "
done
contains "accuracy report: the exact phases all right" "$out" "phase 3: 150000 of 150000 (100.000 %)"

status=0
NO87= setsid -w "$prefix/bin/quillfen" >"$work/software.txt" </dev/null || status=$?
check "headless NO87 run: exit status" 0 "$status"
out=$("$checker" --software "$work/software.txt") || fail "software listing rejected: $out"
contains "checker, software listing" "$out" "the whole software listing matches"
status=0
out=$("$checker" --software "$work/listing.txt") || status=$?
check "an x87 listing is not the software listing: exit status" 1 "$status"

status=0
"$checker" --help >"$work/help" 2>"$work/help.err" || status=$?
check "--help: exit status" 0 "$status"
check "--help: nothing on stderr" "" "$(cat "$work/help.err")"
check "--help: usage line names the installed program" \
    "usage: quillfen-check [--software] [--accuracy] [--json] [--plot FILE.svg] FILE..." "$(head -n 1 "$work/help")"
for option in --software --accuracy --help; do
    contains "--help" "$(cat "$work/help")" "  $option"
done

status=0
"$checker" --frobnicate "$work/listing.txt" >"$work/out" 2>"$work/err" || status=$?
check "unknown option: exit status" 2 "$status"
check "unknown option: nothing on stdout" "" "$(cat "$work/out")"
contains "unknown option" "$(cat "$work/err")" "quillfen-check: unknown option '--frobnicate'"
contains "unknown option" "$(cat "$work/err")" "Try 'quillfen-check --help' for more information."
status=0
"$checker" >/dev/null 2>"$work/err" || status=$?
check "no file: exit status" 2 "$status"
contains "no file" "$(cat "$work/err")" "Try 'quillfen-check --help'"

printf 'Quillfen bench test [KT]\nWritten by the Quillfen bench team\n' >"$work/unix.txt"
status=0
out=$("$checker" "$work/unix.txt") || status=$?
check "LF-only listing: exit status" 1 "$status"
contains "LF-only listing" "$out" "the lines end in LF alone, not in CR LF"
status=0
"$checker" "$work" >/dev/null 2>"$work/err" || status=$?
check "a folder: exit status" 2 "$status"
contains "a folder" "$(cat "$work/err")" "quillfen-check: $work: read error: Is a directory"
finish
