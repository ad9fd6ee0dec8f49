#!/usr/bin/env bash
# speed-vs-floor: the program's speed figures beside the shared floor, measured
# the way the machine allows: the floor and the program interleaved in rounds,
# each figure the median of its per-round ratios.
#
#   tools/speed-vs-floor.sh [BUILD_DIR] [ROUNDS] [--no87] [--tmux]
#
# Each round runs, in this order: the floor; a fresh headless run of the
# program (no controlling terminal, standard output redirected to a file,
# standard input /dev/null), whose score is the "Result:" line of that file;
# BM_HeadlessSpan and the number-text benchmarks in build/quillfen-perf;
# with --no87 a fresh headless NO87 run; with --tmux BM_SpanPresentedBesideHeadless,
# which runs the span headless and presented into an 80 x 25 tmux pane in turn.
# It prints every round, then the medians:
#
#   score/floor       fresh headless redirected score / floor_ms
#   run/floor         the same run's timed span / floor_ms, from its two clock
#                     readings noted to the nanosecond by the preloaded
#                     build/libquillfen-span-clock.so
#   span/floor        BM_HeadlessSpan / floor_ms
#   text/to_chars     BM_FormatDouble / BM_ToCharsGeneral15 (same perf run)
#   no87/x87          NO87 score / the round's x87 score
#   tmux/headless     that benchmark's presented_over_headless
#
# The score is seconds from a clock read in hundredths and stored as a single
# (steps of 1/128 s at this time of day), so one round's score ratio is coarse;
# the median over the rounds is the figure. The floor is ../shared/floor/floor
# beside the checkout, or $QUILLFEN_FLOOR.
set -euo pipefail

build_dir=build
rounds=7
no87=0
use_tmux=0
for arg in "$@"; do
    case $arg in
        --no87) no87=1 ;;
        --tmux) use_tmux=1 ;;
        *[!0-9]*) build_dir=$arg ;;
        *) rounds=$arg ;;
    esac
done
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$build_dir" && pwd)
floor=${QUILLFEN_FLOOR:-$source_dir/../shared/floor/floor}
[ -x "$floor" ] || floor=/work/shared/floor/floor
[ -x "$floor" ] || { echo "no floor at $floor (set QUILLFEN_FLOOR)" >&2; exit 1; }
program=$build_dir/quillfen
perf=$build_dir/quillfen-perf
span_clock=$build_dir/libquillfen-span-clock.so
[ -x "$program" ] && [ -x "$perf" ] && [ -f "$span_clock" ] ||
    { echo "build $program, $perf and $span_clock first" >&2; exit 1; }
[ "$use_tmux" = 0 ] || command -v tmux >/dev/null || { echo "--tmux needs tmux" >&2; exit 1; }

work=$(mktemp -d /tmp/quillfen-speed.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The score in seconds from a listing file: the number after "Result:".
score_of() { tr -d '\r' <"$1" | awk '/^Result:/ { print $2 + 0 }' | tail -n 1; }

# A fresh headless run: a session of its own, so no controlling terminal;
# its listing goes to a new file, as a user's `> file` would.
headless_score() {  # [ENV=VALUE]
    rm -f "$work/listing.txt" "$work/clock.log"
    env "$@" QUILLFEN_SPAN_LOG="$work/clock.log" LD_PRELOAD="$span_clock" \
        setsid -w "$program" >"$work/listing.txt" </dev/null 2>/dev/null
    score_of "$work/listing.txt"
}

# The last run's timed span in ms: its last clock reading less its first.
run_span_ms() {
    awk 'NR == 1 { first = $1 } { last = $1 } END { if (NR >= 2) printf "%.2f", (last - first) * 1000; else print "nan" }' \
        "$work/clock.log"
}

# The real time of one benchmark from a perf run's console output.
bench_time() {  # NAME FILE
    awk -v name="$1" '$1 == name { print $2; exit }' "$2"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "nan" }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/score" >"$work/run" >"$work/span" >"$work/text" >"$work/no87" >"$work/tmux"
printf '%-6s %9s %9s %8s %9s %8s %8s %8s %8s' round floor_ms score_s run_ms span_ms score/fl \
    run/fl span/fl text/tc
[ "$no87" = 0 ] || printf ' %8s' no87/x87
[ "$use_tmux" = 0 ] || printf ' %8s' tmux/hl
echo
for round in $(seq 1 "$rounds"); do
    floor_ms=$("$floor" | awk '{ for (i = 1; i < NF; ++i) if ($i == "floor_ms") print $(i + 1) }')
    score=$(headless_score)
    run_ms=$(run_span_ms)
    "$perf" --benchmark_filter='^BM_HeadlessSpan$|^BM_FormatDouble$|^BM_ToCharsGeneral15$' \
        --benchmark_min_time=0.2 >"$work/perf.txt" 2>/dev/null
    span=$(bench_time BM_HeadlessSpan "$work/perf.txt")
    text=$(ratio "$(bench_time BM_FormatDouble "$work/perf.txt")" \
        "$(bench_time BM_ToCharsGeneral15 "$work/perf.txt")")
    score_ratio=$(ratio "$(awk -v s="$score" 'BEGIN { print s * 1000 }')" "$floor_ms")
    span_ratio=$(ratio "$span" "$floor_ms")
    run_ratio=$(ratio "$run_ms" "$floor_ms")
    echo "$score_ratio" >>"$work/score"
    echo "$run_ratio" >>"$work/run"
    echo "$span_ratio" >>"$work/span"
    echo "$text" >>"$work/text"
    printf '%-6s %9s %9s %8s %9s %8s %8s %8s %8s' "$round" "$floor_ms" "$score" "$run_ms" "$span" \
        "$score_ratio" "$run_ratio" "$span_ratio" "$text"
    if [ "$no87" = 1 ]; then
        r=$(ratio "$(headless_score NO87=)" "$score")
        echo "$r" >>"$work/no87"
        printf ' %8s' "$r"
    fi
    if [ "$use_tmux" = 1 ]; then
        r=$("$perf" --benchmark_filter='^BM_SpanPresentedBesideHeadless' 2>/dev/null |
            tr ' ' '\n' | awk -F= '$1 == "presented_over_headless" { printf "%.3f", $2 }')
        echo "$r" >>"$work/tmux"
        printf ' %8s' "$r"
    fi
    echo
done
echo "medians over $rounds rounds:"
echo "  fresh headless redirected score / floor  $(median <"$work/score")"
echo "  the same run's timed span / floor         $(median <"$work/run")"
echo "  BM_HeadlessSpan / floor                  $(median <"$work/span")"
echo "  format_double / to_chars (general, 15)   $(median <"$work/text")"
[ "$no87" = 0 ] || echo "  NO87 score / x87 score                   $(median <"$work/no87")"
[ "$use_tmux" = 0 ] || echo "  span presented in tmux 80 x 25 / headless $(median <"$work/tmux")"
