#!/bin/sh
# lf_profile.sh BINARY [LINES]
#
# Profiles jobs F and L with valgrind's callgrind on the benchmark data of
# ../shared/bench/gen.py (default 100000 lines) and prints, for each job,
# the functions by their own cost and by their inclusive cost. Build the
# binary with symbols: cmake -S . -B build-prof -DCMAKE_BUILD_TYPE=RelWithDebInfo
# -DTESK_TESTS=OFF && cmake --build build-prof.
set -eu
if [ $# -lt 1 ]; then
    echo "usage: $0 BINARY [LINES]" >&2
    exit 2
fi
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
lines=${2:-100000}
here=$(cd "$(dirname "$0")" && pwd)
gen=${GEN:-$here/../../shared/bench/gen.py}
[ -f "$gen" ] || gen=/work/shared/bench/gen.py
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tesk-prof.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
python3 "$gen" "$tmp" --lines "$lines" --seed 1 >/dev/null
cd "$tmp"
for job in F L; do
    if [ $job = F ]; then set -- /B/F OLD.BAS NEW.BAS OUT.MRG; else set -- /B/L OLD.BAS LINES.MRG OUT.BAS; fi
    valgrind --tool=callgrind --callgrind-out-file="cg.$job" "$bin" "$@" >/dev/null 2>&1
    echo "== job $job: own cost"
    callgrind_annotate "cg.$job" 2>/dev/null | grep -E '^ *[0-9,]+ \(' | sed -n 2,13p
    echo "== job $job: inclusive cost"
    callgrind_annotate --inclusive=yes "cg.$job" 2>/dev/null | grep -E '^ *[0-9,]+ \(' | sed -n 6,20p
done
