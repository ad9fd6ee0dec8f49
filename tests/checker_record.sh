# The checker's records of runs, from outside the program: the JSON record
# read by a JSON parser and held field by field against the text report,
# several listings with their score summary, two listings compared, and the
# error plot drawn by librsvg. Fixtures: a fresh x87 run, a NO87 run, and
# the x87 run with one digit changed in phase 1.
source "$(dirname "$0")/install_harness.bash"
needs python3 python3
needs setsid util-linux
needs rsvg-convert librsvg2-bin
checker=$build_dir/quillfen-check

setsid -w "$build_dir/quillfen" >"$work/x87.txt" </dev/null
NO87=soft setsid -w "$build_dir/quillfen" >"$work/no87.txt" </dev/null
# Line 1000 is in phase 1; its first value's leading digit goes from 1 to 2.
python3 - "$work/x87.txt" "$work/changed.txt" <<'PY'
import sys
lines = open(sys.argv[1], 'rb').read().split(b'\r\n')
line = lines[999]
at = next(i for i, ch in enumerate(line) if chr(ch).isdigit())
lines[999] = line[:at] + (b'2' if line[at:at + 1] != b'2' else b'3') + line[at + 1:]
open(sys.argv[2], 'wb').write(b'\r\n'.join(lines))
PY

# run NAME ARGS...: the checker's output in $work/NAME.out, its status in $work/NAME.status.
run() {
    local name=$1
    shift
    local status=0
    "$checker" "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
    echo "$status" >"$work/$name.status"
}

# The JSON record of each fixture beside its text report.
for listing in x87 no87 changed; do
    run "$listing-json" --json "$work/$listing.txt"
    run "$listing-text" --accuracy "$work/$listing.txt"
    check "$listing: the same status with --json" "$(cat "$work/$listing-text.status")" \
        "$(cat "$work/$listing-json.status")"
    out=$(python3 - "$work/$listing-json.out" "$work/$listing-text.out" "$work/$listing.txt" \
        "$("$checker" --version)" "$(uname -r)" "$(cat "$work/$listing-json.status")" <<'PY'
import json, math, re, sys
record = json.load(open(sys.argv[1]))
text = open(sys.argv[2]).read()
listing = open(sys.argv[3], 'rb').read()
version_line, release, status = sys.argv[4], sys.argv[5], int(sys.argv[6])
problems = []
def expect(what, wanted, got):
    if wanted != got:
        problems.append(f"{what}: expected {wanted!r}, got {got!r}")

expect("schema_version", 1, record["schema_version"])
expect("checker name", "quillfen-check", record["checker"]["name"])
expect("checker version", version_line.split()[-1], record["checker"]["version"])
expect("file", sys.argv[3], record["file"])
verdict_line = text.splitlines()[0]
expect("summary", f"quillfen-check: {sys.argv[3]}: {record['summary']}", verdict_line)
expect("exit_status", status, record["exit_status"])
expect("verdict", {0: "right", 1: "wrong", 2: "refused"}[status], record["verdict"])

fault = record["first_fault"]
if record["verdict"] == "right":
    expect("first_fault of a right listing", None, fault)
else:
    # The text report names the same line, phase, step and texts.
    for field, words in (("line", "line"), ("phase", "phase"), ("step", "x =")):
        if fault[field] is None or not re.search(rf"\b{words} {fault[field]}\b", verdict_line):
            problems.append(f"fault {field} {fault[field]} not in {verdict_line!r}")
    if fault["column"] is None or f"value {fault['column']} " not in verdict_line:
        problems.append(f"fault column {fault['column']} not in {verdict_line!r}")
    for field in ("printed", "expected"):
        if fault[field] and fault[field].strip() not in verdict_line:
            problems.append(f"fault {field} {fault[field]!r} not in {verdict_line!r}")

arithmetic = record["arithmetic"]["name"]
if f"accuracy of the {arithmetic} arithmetic" not in text:
    problems.append(f"arithmetic {arithmetic} not in the report")
marker = listing.split(b"\r\n")[0].decode()
expect("marker", marker if marker == "soft" else None, record["arithmetic"]["marker"])
# The software run is known by its first line, the x87 runs by their values.
expect("evidence", "marker" if "its first line is the NO87 text" in verdict_line else "values",
       record["arithmetic"]["evidence"])

result = re.search(rb"Result: ( ?-?[0-9.]+) ?\r\n$", listing)
expect("score text", result.group(1).decode(), record["score"]["text"])
expect("score seconds", float(result.group(1)), record["score"]["seconds"])
expect("steps", 400000, record["steps"])
expect("whole", True, record["whole"])
expect("true_values", True, record["true_values"])

phases = {int(m[0]): (int(m[1]), int(m[2])) for m in re.findall(r"^phase (\d): (\d+) of (\d+) ", text, re.M)}
expect("phases", sorted(phases), [p["phase"] for p in record["phases"]])
for p in record["phases"]:
    expect(f"phase {p['phase']} counts", phases.get(p["phase"]), (p["equal_to_true"], p["values"]))

for f in record["functions"]:
    line = re.search(rf"^{f['name']}: ([0-9.]+) % of the texts right; worst ([0-9.]+) units[^,]*, "
                     rf"(?:about (\d+) correct digits|all (15) digits correct) "
                     rf"\(phase (\d), x = (\d+), ([ABC]): printed \"([^\"]*)\", true \"([^\"]*)\"\)$", text, re.M)
    if not line:
        problems.append(f"no report line for {f['name']}")
        continue
    expect(f"{f['name']} share", line[1], f"{100 * f['equal_to_true'] / f['values']:.1f}")
    w = f["worst_units"]
    shown = f"{w['error']:.2f}" if w["error"] < 100 else f"{w['error']:.0f}"
    expect(f"{f['name']} worst", line[2], shown)
    expect(f"{f['name']} correct digits", int(line[3] or line[4]),
           15 if w["error"] <= 0.5 else math.floor(f["correct_digits"] + 0.5))
    expect(f"{f['name']} place", line.groups()[4:], (str(w["phase"]), str(w["step"]), w["column"],
                                                      w["printed"], w["true"]))

machine = record["machine"]
expect("machine role", "checking machine", machine["role"])
cpuinfo = open("/proc/cpuinfo").read().split("\n\n")[0]
fields = dict((k.strip(), v.strip()) for k, _, v in (l.partition(":") for l in cpuinfo.splitlines()))
expect("cpu_vendor", fields.get("vendor_id"), machine["cpu_vendor"])
expect("cpu_model_name", fields.get("model name"), machine["cpu_model_name"])
for key, name in (("cpu_family", "cpu family"), ("cpu_model", "model"), ("cpu_stepping", "stepping")):
    expect(key, int(fields[name]) if name in fields else None, machine[key])
expect("kernel_release", release, machine["kernel_release"])
print("\n".join(problems))
PY
    ) || fail "$listing: the JSON record does not parse"
    check "$listing: JSON record against the text report" "" "$out"
done

# Several listings: each reported, then the summary; --json gives an array.
run several "$work/x87.txt" "$work/no87.txt" "$work/changed.txt"
check "several: the highest status" 1 "$(cat "$work/several.status")"
expected=$(python3 - "$work/x87.txt" "$work/changed.txt" "$work/no87.txt" <<'PY'
import re, statistics, sys
score = lambda path: float(re.search(rb"Result: ( ?-?[0-9.]+)", open(path, 'rb').read())[1])
x87 = sorted(score(p) for p in sys.argv[1:3])
print("3 listings: 2 right, 1 wrong, 0 refused")
print(f"x87: score of 2 listings: median {repr(statistics.median(x87))} s, range {repr(x87[0])} s to "
      f"{repr(x87[1])} s; mean {statistics.mean(x87):.4f} s, standard deviation {statistics.stdev(x87):.4f} s")
print(f"software: score of 1 listing: {repr(score(sys.argv[3]))} s")
PY
)
check "several: summary" "$expected" "$(tail -n 3 "$work/several.out")"
for listing in x87 no87 changed; do
    contains "several: $listing reported" "$(cat "$work/several.out")" "quillfen-check: $work/$listing.txt: "
done
# Each listing's values are let go once it is summarised: three listings take
# hardly more memory than one (each would add about 40 MB).
if [ -x /usr/bin/time ]; then
    one=$(/usr/bin/time -f %M "$checker" "$work/x87.txt" 2>&1 >/dev/null | tail -n 1)
    three=$(/usr/bin/time -f %M "$checker" "$work/x87.txt" "$work/no87.txt" "$work/x87.txt" 2>&1 >/dev/null |
        tail -n 1)
    echo "peak memory: one listing $one KiB, three $three KiB"
    [ "$three" -lt $((one * 3 / 2)) ] || fail "several: three listings take $three KiB, one $one KiB"
else
    fail "/usr/bin/time is missing (tools/install-deps.sh installs time)"
fi
run several-json --json "$work/x87.txt" "$work/no87.txt"
check "several --json: an array of the records in order" \
    "['$work/x87.txt', '$work/no87.txt']" \
    "$(python3 -c 'import json,sys; print([r["file"] for r in json.load(open(sys.argv[1]))])' "$work/several-json.out")"

# Two listings compared: the changed digit is the one difference, and the x87 run is the nearer.
run same --compare "$work/x87.txt" "$work/x87.txt"
check "compare a listing with itself: status" 0 "$(cat "$work/same.status")"
contains "compare a listing with itself" "$(cat "$work/same.out")" "400000 steps compared; 0 of 1200000 values differ"
run compared --compare "$work/x87.txt" "$work/changed.txt"
check "compare with one changed digit: status" 1 "$(cat "$work/compared.status")"
out=$(cat "$work/compared.out")
contains "compare: total" "$out" "1 of 1200000 values differ"
contains "compare: phase 1" "$out" "phase 1: 1 of 150000 values differ (0.001%); nearer the true value: first 1, second 0, equally 0"
contains "compare: phase 2" "$out" "phase 2: 0 of 150000 values differ"
old=$(sed -n 1000p "$work/x87.txt" | cut -c1-17)
new=$(sed -n 1000p "$work/changed.txt" | cut -c1-17)
contains "compare: the first difference" "$out" "  line 1000, phase 1, step "
contains "compare: both texts" "$out" ", A: \"$old\", \"$new\", true \""
contains "compare: the nearer" "$out" "(first nearer)"
# The comparison as JSON says what the text says, for two arithmetics that differ widely.
run versus --compare "$work/x87.txt" "$work/no87.txt"
run versus-json --compare --json "$work/x87.txt" "$work/no87.txt"
check "compare --json: the text's status" "$(cat "$work/versus.status")" "$(cat "$work/versus-json.status")"
out=$(python3 - "$work/versus-json.out" "$work/versus.out" <<'PY'
import json, re, sys
c = json.load(open(sys.argv[1]))
text = open(sys.argv[2]).read()
problems = []
def tally(t):
    line = f"{t['differ']} of {t['values']} values differ ({100 * t['differ'] / t['values']:.3f}%)"
    if t["differ"]:
        line += (f"; nearer the true value: first {t['first_nearer']}, second {t['second_nearer']}, "
                 f"equally {t['equally_near']}")
    return line
lines = set(text.splitlines())
wanted = [f"{c['steps_compared']} steps compared; " + tally(c["total"])]
wanted += [f"phase {p['phase']}: " + tally(p) for p in c["phases"]]
wanted += [f"{f['name']}: " + tally(f) for f in c["functions"]]
for d in c["first_differences"]:
    line = f"  line {d['line_first']}"
    if d["line_second"] != d["line_first"]:
        line += f" / {d['line_second']}"
    words = {"first": "first nearer", "second": "second nearer", "equally": "equally near"}[d["nearer"]]
    wanted.append(line + f", phase {d['phase']}, step {d['step']}, {d['column']}: \"{d['text_first']}\", "
                  f"\"{d['text_second']}\", true \"{d['true']}\" ({words})")
for w in wanted:
    if w not in lines:
        problems.append(f"not in the text: {w!r}")
if len(c["first_differences"]) != 10 or len(c["phases"]) != 8 or len(c["functions"]) != 7:
    problems.append("not every phase, function and first difference is there")
if c["same"] or not c["true_values"] or c["total"]["differ"] == 0:
    problems.append(f"same {c['same']}, true values {c['true_values']}, {c['total']['differ']} differ")
print("\n".join(problems))
PY
) || fail "compare --json: does not parse"
check "compare --json against the text" "" "$out"
run compare-one --compare "$work/x87.txt"
check "compare with one file: usage status" 2 "$(cat "$work/compare-one.status")"
contains "compare with one file: hint" "$(cat "$work/compare-one.err")" "Try 'quillfen-check --help'"

# The error plot: an SVG that librsvg renders, a panel per function with the report's worst error.
run plot --plot "$work/errors.svg" "$work/x87.txt"
check "plot: status" 0 "$(cat "$work/plot.status")"
status=0
rsvg-convert -o "$work/errors.png" "$work/errors.svg" 2>"$work/rsvg.err" || status=$?
check "plot: rsvg-convert renders it" "0:" "$status:$(cat "$work/rsvg.err")"
svg=$(cat "$work/errors.svg")
for name in sine cosine tangent; do
    worst=$(python3 -c 'import json,sys; f=[f for f in json.load(open(sys.argv[1]))["functions"] if f["name"]==sys.argv[2]][0]; print("%.2f" % f["worst_units"]["error"])' \
        "$work/x87-json.out" "$name")
    contains "plot: the $name panel" "$svg" ">$name: worst $worst units"
done
case "$svg" in *"<script"* | *"<style"* | *"xlink:href"* | *"@import"*) fail "plot: not self-contained" ;; esac
run plot-unwritable --plot="$work/no/such/folder.svg" "$work/x87.txt"
check "plot into a missing folder: status" 2 "$(cat "$work/plot-unwritable.status")"
contains "plot into a missing folder: message" "$(cat "$work/plot-unwritable.err")" \
    "quillfen-check: cannot write $work/no/such/folder.svg: No such file or directory"
run plot-none --plot
check "plot without its file: usage status" 2 "$(cat "$work/plot-none.status")"
run plot-two --plot "$work/e.svg" "$work/x87.txt" "$work/no87.txt"
check "plot of two listings: usage status" 2 "$(cat "$work/plot-two.status")"
finish
