# Shared by the tests of the installed tree, the man pages and the Debian
# package: the build folder from the first argument, a private work folder
# removed on exit, and the fail/check/finish reporting of the other scripts.
set -euo pipefail

build_dir=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || { echo "FAIL: no project version in $build_dir/CMakeCache.txt"; exit 1; }
work=$(mktemp -d /tmp/quillfen-install.XXXXXX)
trap 'rm -rf "$work"' EXIT

source "$(dirname "${BASH_SOURCE[0]}")/check_helpers.bash"
contains() {  # contains DESCRIPTION TEXT PART
    case "$2" in
        *"$3"*) ;;
        *) fail "$1: no $(printf '%q' "$3") in:"; printf '%s\n' "$2" | head -20 ;;
    esac
}
needs() {  # needs COMMAND PACKAGE
    command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (tools/install-deps.sh --tests installs $2)"; exit 1; }
}
finish() {
    [ "$failures" -eq 0 ] || exit 1
    echo "ok"
}
