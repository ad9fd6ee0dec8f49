# cpack -G DEB builds quillfen_VERSION_ARCH.deb: the program, the checker,
# compressed man pages that render cleanly, the copyright file and the
# changelog, dependencies from the shared libraries, and no lintian error or
# warning. The package goes to a private folder, not into the build.
source "$(dirname "$0")/install_harness.bash"
needs cpack cmake
needs dpkg-deb dpkg
needs dpkg-shlibdeps dpkg-dev
needs lintian lintian

arch=$(dpkg --print-architecture)
(cd "$build_dir" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$work/package/quillfen_${version}_${arch}.deb
[ -f "$deb" ] || { fail "no $(basename "$deb")"; ls "$work/package"; finish; }

listing=$(dpkg-deb -c "$deb" | awk '{print $1, $6}')
echo "$listing"
for file in ./usr/bin/quillfen ./usr/bin/quillfen-check; do
    contains "package: executable $file" "$listing" "-rwxr-xr-x $file"
done
for file in ./usr/share/man/man1/quillfen.1.gz ./usr/share/man/man1/quillfen-check.1.gz \
    ./usr/share/doc/quillfen/copyright ./usr/share/doc/quillfen/changelog.gz \
    ./usr/share/doc/quillfen/README.md; do
    contains "package: file" "$listing" "-rw-r--r-- $file"
done
check "package: no uncompressed man page" "" "$(printf '%s\n' "$listing" | grep -E '\.1$' || true)"

check "package: version" "$version" "$(dpkg-deb -f "$deb" Version)"
check "package: architecture" "$arch" "$(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libmpfr6 libstdc++6; do
    contains "package: Depends from the shared libraries" "$depends" "$library ("
done

dpkg-deb -x "$deb" "$work/root"
for page in quillfen quillfen-check; do
    warnings=$(gzip -dc "$work/root/usr/share/man/man1/$page.1.gz" |
        LC_ALL=C.UTF-8 groff -man -ww -Tutf8 -z 2>&1)
    check "packaged $page.1.gz: groff warnings" "" "$warnings"
done
status=0
"$work/root/usr/bin/quillfen-check" --help >/dev/null || status=$?
check "packaged checker runs" 0 "$status"

# Lintian's notice that it runs as root (as in CI) is not about the package.
status=0
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
check "lintian: no error or warning" 0 "$status"
finish
