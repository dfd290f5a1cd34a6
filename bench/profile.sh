#!/bin/sh
# profile.sh BINARY [LINES] [JOBS]
#
# Profiles batch jobs under valgrind's callgrind on the benchmark data of
# ../shared/bench/gen.py (default 100000 source lines; JOBS default "L F M")
# and prints, for each job, the instructions in all and the functions that
# cost most. Counted instructions, not seconds: the same for the same
# binary and data whatever else the machine does. Build with symbols:
#   cmake -S . -B build-prof -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESK_TESTS=OFF
#   cmake --build build-prof
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 BINARY [LINES] [JOBS]" >&2
  exit 2
fi
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
lines=${2:-100000}
jobs=${3:-L F M}
gen=$(cd "$(dirname "$0")/../../shared/bench" && pwd)/gen.py
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tesk-prof.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
python3 "$gen" "$tmp" --lines "$lines" >/dev/null
cd "$tmp"
for job in $jobs; do
  case $job in
    L) args="/B/L OLD.BAS LINES.MRG OUT.BAS" ;;
    F) args="/B/F OLD.BAS NEW.BAS OUT.MRG" ;;
    M) args="/B/M OLD.BAS GENERAL.MRG OUT.BAS" ;;
    *) echo "unknown job $job" >&2; exit 2 ;;
  esac
  # shellcheck disable=SC2086
  valgrind --tool=callgrind --callgrind-out-file=CG.OUT "$bin" $args </dev/null >/dev/null 2>&1
  echo "== job $job, $lines source lines"
  callgrind_annotate CG.OUT 2>/dev/null | grep -E 'PROGRAM TOTALS|\?\?\?:|\.S:|\.c:|\.cc:|\.h:' | grep -v ' => ' | head -16 |
    sed -e 's/(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >/(string/g' \
        -e 's/std::basic_string_view<char, std::char_traits<char> >/string_view/g' -e 's/ \[[^]]*\]$//'
done
