#!/bin/sh
# m_profile.sh BINARY [LINES]
#
# Profiles one general merge (/B/M) under callgrind on the benchmark data
# (default 100000 source lines) and prints the functions that cost most.
# Needs python3, valgrind and callgrind_annotate.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 BINARY [LINES]" >&2
    exit 2
fi
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
lines=${2:-100000}
here=$(cd "$(dirname "$0")" && pwd)
gen=$here/../../shared/bench/gen.py
[ -f "$gen" ] || gen=/work/shared/bench/gen.py
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tesk-mprof.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
python3 "$gen" "$tmp" --lines "$lines" >/dev/null
cd "$tmp"
valgrind --tool=callgrind --callgrind-out-file=cg.out "$bin" /B/M OLD.BAS GENERAL.MRG OUT.BAS \
    >/dev/null 2>cg.err
cmp -s OUT.BAS NEW.BAS && echo "output: ok (NEW)" || echo "output: DIFFERS from NEW"
callgrind_annotate cg.out | sed -n '/PROGRAM TOTALS/,$p' | head -30
