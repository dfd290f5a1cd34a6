#!/usr/bin/env bash
# Installs the build, stripped, into a temporary prefix and checks the
# installed program, its manual page and the shell completions.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tesk-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
version=$("$prefix/bin/tesk" --version)
[ "$version" = "TESK - A SOURCE CODE MERGE UTILITY  ver 2.2  May 16, 1989" ] ||
  { echo "installed tesk --version printed: $version"; exit 1; }
if command -v readelf >/dev/null 2>&1 && readelf -S "$prefix/bin/tesk" | grep -q '\.debug_info'; then
  echo "cmake --install --strip left debug information in bin/tesk"
  exit 1
fi
page=$prefix/share/man/man1/tesk.1.gz
[ -f "$page" ] || page=$prefix/share/man/man1/tesk.1
[ -f "$page" ] || { echo "no manual page in $prefix/share/man/man1"; exit 1; }
for completion in share/bash-completion/completions/tesk share/zsh/vendor-completions/_tesk; do
  [ -f "$prefix/$completion" ] || { echo "no completion at $completion"; exit 1; }
done
text=$(MANWIDTH=80 man -l "$page" 2>&1)
for want in NAME SYNOPSIS OPTIONS JOBS FILES "EXIT STATUS" EXAMPLES "/RC" "TESK.CFG" \
  "Use from a shell and from git" "--in-place" "SOURCE_DATE_EPOCH" "eol=crlf" \
  "THREE-WAY MERGE" "--merge3" "--git-diff" "merge.tesk.driver"; do
  grep -q -- "$want" <<<"$text" || { echo "manual page lacks: $want"; exit 1; }
done
echo "install: 1 passed, 0 failed"
