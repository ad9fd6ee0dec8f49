# The man pages of the build render with every groff warning enabled and none
# given, carry the project's version, have the usual sections, and name
# every option that the checker's --help names.
source "$(dirname "$0")/install_harness.bash"
needs groff groff

for page in quillfen quillfen-check; do
    file=$build_dir/man/$page.1
    [ -f "$file" ] || { fail "no $file"; continue; }
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -Tutf8 -z "$file" 2>&1)
    check "$page.1: groff warnings" "" "$warnings"
    contains "$page.1: version in the title line" "$(grep '^\.TH' "$file")" "\"quillfen $version\""
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 groff -man -Tutf8 "$file" 2>/dev/null | sed 's/.\x08//g')
    contains "$page.1: rendered" "$text" "$page"
    sections="NAME SYNOPSIS DESCRIPTION EXIT_STATUS FILES EXAMPLES SEE_ALSO"
    [ "$page" = quillfen ] && sections="$sections ENVIRONMENT"
    [ "$page" = quillfen-check ] && sections="$sections OPTIONS"
    for section in $sections; do
        grep -q "^\.SH ${section//_/ }\$" "$file" || fail "$page.1: no section ${section//_/ }"
    done
done

page=$build_dir/man/quillfen.1
for name in NO87 QUILLFEN_DISPLAY; do
    sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' "$page" | grep -q "^\.B $name\$" ||
        fail "quillfen.1: $name not in ENVIRONMENT"
done
for status in 0 1 255; do
    sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$page" | grep -q "^\.B $status\$" ||
        fail "quillfen.1: exit status $status not described"
done

# Every option of the checker's usage is in its man page.
options=$("$build_dir/quillfen-check" --help | grep -oE '^  --[a-z]+' | tr -d ' ')
[ -n "$options" ] || fail "quillfen-check --help names no options"
for option in $options; do
    # An option with an argument is tagged .BI, its argument after it.
    grep -qE "^\.BI? \\\\-\\\\-${option#--}( |\$)" "$build_dir/man/quillfen-check.1" ||
        fail "quillfen-check.1: no entry for $option"
done
finish
