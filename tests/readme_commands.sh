# The README's two commands at its top are what a newcomer runs and what CI
# runs: the first installs only what building and running need and ends in
# the program, the second adds the tests' dependencies and ends in the
# tests, and .ci/run runs the second exactly as written.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
source "$source_dir/tests/check_helpers.bash"

mapfile -t lines < <(sed -n '/^```sh$/,/^```$/p' "$source_dir/README.md" | sed -n '2,3p')
run_line=${lines[0]:-} test_line=${lines[1]:-}
check "the first command" \
    "bash tools/install-deps.sh && cmake -S . -B build -G Ninja && cmake --build build && build/quillfen" \
    "$run_line"
[[ $test_line == "bash tools/install-deps.sh --tests && "*" && ctest --test-dir build "* ]] ||
    fail "the second command does not install the tests' dependencies and run the tests: $test_line"
grep -qxF -- "$test_line" "$source_dir/.ci/run" || fail ".ci/run does not run the README's second command as written"

# The script's two sets: the first holds no test tool.
mapfile -t run_set < <(sed -n '/^if \$tests; then/q; s/.*need+=(\([^)]*\)).*/\1/p' "$source_dir/tools/install-deps.sh")
[ ${#run_set[@]} -gt 0 ] || fail "no packages found before the tests' set in install-deps.sh"
for package in "${run_set[@]}"; do
    case $package in
    libgtest-dev | libbenchmark-dev | tmux | groff | lintian | qemu-user | xvfb | xterm | imagemagick | kitty)
        fail "install-deps.sh installs the test tool $package without --tests" ;;
    esac
done
[ "$failures" -eq 0 ] || exit 1
echo ok
