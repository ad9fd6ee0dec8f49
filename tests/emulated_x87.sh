# The x86-64 build under qemu-x86_64, whose x87 is emulated in software: its
# listing must be whole, follow the layout, match in phases 3 and 4 and have
# every other value within its bound of the true value (no false alarm on
# another x87), and the checker must give its accuracy report. (The figures of that report are
# the emulator's and change with its version; the README compares them.)
source "$(dirname "$0")/install_harness.bash"
needs qemu-x86_64 qemu-user
needs setsid util-linux

status=0
setsid -w qemu-x86_64 "$build_dir/quillfen" >"$work/listing.txt" </dev/null || status=$?
check "run under qemu-x86_64: exit status" 0 "$status"
status=0
out=$("$build_dir/quillfen-check" --accuracy "$work/listing.txt") || status=$?
echo "$out"
check "checker on the emulated run: exit status" 0 "$status"
contains "checker on the emulated run" "$out" "listing ok: 400000 steps follow the layout, phases 3 and 4 match, every other value lies within its bound of the true value"
contains "checker on the emulated run" "$out" "accuracy of the x87 arithmetic"
for phase in 1 2 5 6 7 8; do
    contains "accuracy report" "$out" "phase $phase: "
done
for function in sine cosine tangent arctangent natural_log exponential power; do
    contains "accuracy report" "$out" "$function: "
done
finish
