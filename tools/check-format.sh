#!/usr/bin/env bash
# check-format: whether every C++ file of the project (the product folders,
# the tests, the tools and the benchmarks) is as clang-format writes it with
# the project's .clang-format. It changes nothing.
#
#   tools/check-format.sh [-v]
#
# It lists each file that differs and ends with a count; -v also prints
# clang-format's own report of each place. Exit status: 0 when every file is
# formatted, 1 when some file is not, 2 when clang-format is missing or
# cannot read the configuration. The files are every *.cpp and *.h that git
# tracks or would track (in any folder, a new one too, the ignored build
# folders left out), or outside a git checkout those found outside build*/. $CLANG_FORMAT names another clang-format;
# the default is Debian's clang-format-14 where it is installed, since
# another version may lay out the same code differently.
set -euo pipefail
cd "$(dirname "$0")/.."

verbose=0
case ${1-} in
    -v) verbose=1 ;;
    "") ;;
    *) echo "usage: tools/check-format.sh [-v]" >&2; exit 2 ;;
esac

format=${CLANG_FORMAT:-}
if [ -z "$format" ]; then
    format=clang-format
    command -v clang-format-14 >/dev/null && format=clang-format-14
fi
command -v "$format" >/dev/null || {
    echo "no $format: bash tools/install-deps.sh installs clang-format" >&2
    exit 2
}
# An option this version does not know makes every file fail; say it once.
if ! "$format" --style=file --dump-config >/dev/null; then
    echo "$("$format" --version) cannot read .clang-format" >&2
    exit 2
fi

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path './build*' -prune -o -path ./.git -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi
[ ${#files[@]} -gt 0 ] || { echo "no C++ files found" >&2; exit 2; }

differ=0
for file in "${files[@]}"; do
    if ! report=$("$format" --style=file --dry-run -Werror "$file" 2>&1); then
        echo "$file"
        [ "$verbose" = 0 ] || printf '%s\n' "$report"
        differ=$((differ + 1))
    fi
done
if [ "$differ" -gt 0 ]; then
    echo "$differ of ${#files[@]} C++ files differ from .clang-format ($("$format" --version))"
    exit 1
fi
echo "all ${#files[@]} C++ files as .clang-format writes them"
