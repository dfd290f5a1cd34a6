#!/usr/bin/env bash
# The Debian package: cpack -G DEB from the build, listed, unpacked into a
# temporary root, and the program run from there. Exits 77 (skipped) where
# dpkg-deb or cpack is missing.  Usage: package_test.sh BUILD_DIR
set -uo pipefail
build=$(readlink -f "$1")
for tool in dpkg-deb cpack; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/tesk-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no one .deb in $work/out"; exit 1; }
deb=${debs[0]}
echo "made $(basename "$deb")"

listing=$(dpkg-deb -c "$deb")
for path in ./usr/bin/tesk ./usr/share/man/man1/tesk.1.gz \
  ./usr/share/bash-completion/completions/tesk ./usr/share/zsh/vendor-completions/_tesk; do
  grep -q " $path\$" <<<"$listing" || fail "the package lacks $path"
done

[ "$(dpkg-deb -f "$deb" Package)" = tesk ] || fail "the package is not named tesk"
[ "$(dpkg-deb -f "$deb" Version)" = 2.2 ] || fail "the version is not 2.2"
grep -q "line-numbered BASIC" <<<"$(dpkg-deb -f "$deb" Description)" ||
  fail "the description does not say what it is"

dpkg-deb -x "$deb" "$work/root"
version=$("$work/root/usr/bin/tesk" --version)
[ "$version" = "TESK - A SOURCE CODE MERGE UTILITY  ver 2.2  May 16, 1989" ] ||
  fail "the unpacked tesk --version printed: $version"
gzip -t "$work/root/usr/share/man/man1/tesk.1.gz" || fail "the manual page is not gzipped"
if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man -l "$work/root/usr/share/man/man1/tesk.1.gz" 2>/dev/null | grep -q "EXIT STATUS" ||
    fail "the packed manual page does not read"
fi

if command -v readelf >/dev/null 2>&1; then
  program=$work/root/usr/bin/tesk
  readelf -S "$program" | grep -Eq '\.(debug_info|symtab)' && fail "/usr/bin/tesk is not stripped"
  # The libraries it loads are dependencies of the package.
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  depends=$(dpkg-deb -f "$deb" Depends)
  if [ -n "$needed" ]; then
    grep -q libc6 <<<"$depends" || fail "it loads $needed but depends on '$depends'"
    if grep -q '^libacl\.so' <<<"$needed"; then
      grep -q libacl1 <<<"$depends" || fail "it loads libacl but depends on '$depends'"
    fi
  else
    echo "the program loads no shared library; Depends: '${depends}'"
  fi
else
  echo "skipped: readelf is not installed, the stripping and the dependencies are not checked"
fi

if ((failures > 0)); then
  echo "--- package: $failures check(s) failed"
  exit 1
fi
echo "--- package: all checks passed"
