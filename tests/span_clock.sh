# The span-clock library that tools/speed-vs-floor.sh preloads: in a fresh
# redirected run it notes exactly the run's two clock readings, and the span
# between them agrees with the score the run prints (hundredths, stored as
# singles: within two hundredths and a single's step).
source "$(dirname "$0")/install_harness.bash"
needs setsid util-linux

library=$build_dir/libquillfen-span-clock.so
[ -f "$library" ] || { echo "FAIL: no $library"; exit 1; }

QUILLFEN_SPAN_LOG=$work/clock.log LD_PRELOAD=$library \
    setsid -w "$build_dir/quillfen" >"$work/listing" </dev/null 2>/dev/null || fail "the run failed"
check "readings noted" 2 "$(wc -l <"$work/clock.log" | tr -d ' ')"
span=$(awk 'NR == 1 { first = $1 } { last = $1 } END { printf "%.6f", last - first }' "$work/clock.log")
score=$(tr -d '\r' <"$work/listing" | awk '/^Result:/ { print $2 + 0 }')
agree=$(awk -v s="$span" -v r="$score" 'BEGIN { d = s - r; if (d < 0) d = -d; print (s > 0 && d <= 0.03) ? "yes" : "no" }')
check "span $span s beside score $score s" yes "$agree"

# Without the log variable the library only passes the reading on.
LD_PRELOAD=$library setsid -w "$build_dir/quillfen" >"$work/listing2" </dev/null 2>/dev/null ||
    fail "the run without a log failed"
cmp -s <(head -n -1 "$work/listing") <(head -n -1 "$work/listing2") ||
    fail "the listing without a log differs"
finish
