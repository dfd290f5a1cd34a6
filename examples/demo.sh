#!/bin/sh
# Runs the three batch jobs of TESK on the bundled examples in a scratch
# directory and shows what they wrote.  Usage: examples/demo.sh BINARY
set -eu
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tesk-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$here"/*.BAS "$here"/*.MRG "$work"
cd "$work"

show() {
  printf '\n==== %s\n' "$1"
  tr -d '\r' < "$1"
}

echo '$ tesk /B/F PAYROLL PAYROLL2 CHANGES      (file compare: OLD + NEW -> merge file)'
"$bin" /B/F PAYROLL PAYROLL2 CHANGES
show CHANGES.MRG
echo
echo '$ tesk /B/L PAYROLL OVERTIME NEWPAY       (line-number merge)'
"$bin" /B/L PAYROLL OVERTIME NEWPAY
show NEWPAY.BAS
echo
echo '$ tesk /B/M PAYROLL TIDY TIDIED           (general merge)'
"$bin" /B/M PAYROLL TIDY TIDIED
show TIDIED.BAS
show WARNING
