#!/bin/sh
# instructions.sh BINARY [LINES] [RUNS]
#
# Two measures that do not depend on how busy the machine is:
#
# 1. Instructions per input line: each batch job (F, L, M) runs once under
#    valgrind's callgrind on the data of ../shared/bench/gen.py for LINES
#    source lines (default 200000). The count is exact and the same for the
#    same binary and data. "per input line" divides by the physical lines of
#    both inputs of the job (OLD and NEW for F, OLD and the merge file for L
#    and M); "per OLD line" by the source lines alone.
#
# 2. Start-up on a small file: each job on a 200-line program against the
#    tool a user would otherwise run on it (diff for F, patch for L, sed for
#    M), RUNS runs of each (default 301) in turn, A B A B ..., after a
#    warm-up; the medians of each and the median of the pair-by-pair ratios.
#
# 3. Terminal mode against plain mode: job L on TERM_LINES generated source
#    lines (default 1000000), run under script(1) so that it has a
#    terminal, once drawing its frames (TERM=xterm) and once with standard
#    output sent to /dev/null (plain mode); RUNS / 10 pairs, medians. Left
#    out when script is missing.
#
# Needs valgrind, python3, diff, patch, sed.
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 BINARY [LINES] [RUNS]" >&2
  exit 2
fi
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
lines=${2:-200000}
runs=${3:-301}
gen=$(cd "$(dirname "$0")/../../shared/bench" && pwd)/gen.py
for tool in valgrind python3 diff patch sed; do
  command -v "$tool" >/dev/null || { echo "$0: needs $tool" >&2; exit 2; }
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tesk-instr.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' INT TERM HUP

count_lines() {
  # physical lines, a last line without a line end included
  python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); print(d.count(b"\n") + (1 if d and not d.endswith(b"\n") else 0))' "$1"
}

mkdir "$tmp/big" "$tmp/small" "$tmp/term"
python3 "$gen" "$tmp/big" --lines "$lines" >/dev/null
python3 "$gen" "$tmp/small" --lines 200 >/dev/null

echo "== instructions per line (callgrind), $lines source lines, $(basename "$bin")"
printf '%-4s %14s %12s %14s %14s\n' job instructions "input lines" "per input" "per OLD line"
cd "$tmp/big"
old=$(count_lines OLD.BAS)
for job in F L M; do
  case $job in
    L) args="/B/L OLD.BAS LINES.MRG OUT.BAS" other=LINES.MRG ;;
    F) args="/B/F OLD.BAS NEW.BAS OUT.MRG" other=NEW.BAS ;;
    M) args="/B/M OLD.BAS GENERAL.MRG OUT.BAS" other=GENERAL.MRG ;;
  esac
  rm -f CG.OUT OUT.BAS OUT.MRG WARNING
  # shellcheck disable=SC2086
  valgrind --tool=callgrind --callgrind-out-file=CG.OUT "$bin" $args </dev/null >/dev/null 2>&1
  total=$(sed -n 's/^summary: *//p' CG.OUT | awk '{print $1}')
  input=$((old + $(count_lines "$other")))
  awk -v j="$job" -v t="$total" -v i="$input" -v o="$old" \
    'BEGIN { printf "%-4s %14d %12d %14.1f %14.1f\n", j, t, i, t / i, t / o }'
done

echo "== start-up on a 200-line program, $runs runs each, medians"
cd "$tmp/small"
python3 - "$bin" "$runs" <<'PY'
import os, statistics, sys, time

BIN, RUNS = sys.argv[1], int(sys.argv[2])
null = os.open(os.devnull, os.O_RDWR)


def run(argv, out, ok=(0,)):
    """Wall seconds of one run, from spawn to exit, output to out; the exit
    status must be one of ok."""
    fd = os.open(out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    t0 = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, fd, 1),
                                       (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status = os.waitpid(pid, 0)
    t = time.perf_counter() - t0
    os.close(fd)
    if os.waitstatus_to_exitcode(status) not in ok:
        sys.exit("%s failed" % " ".join(argv))
    return t


def which(name):
    for d in os.environ.get("PATH", "/usr/bin:/bin").split(":"):
        p = os.path.join(d, name)
        if os.access(p, os.X_OK):
            return p
    sys.exit("needs " + name)


# diff exits 1 when the files differ: that is its success here
pairs = [
    ("F", [BIN, "/B/F", "OLD.BAS", "NEW.BAS", "OUT.MRG"], "diff",
     [which("diff"), "OLD.BAS", "NEW.BAS"], (0, 1)),
    ("L", [BIN, "/B/L", "OLD.BAS", "LINES.MRG", "OUT.BAS"], "patch",
     [which("patch"), "-s", "-o", "PEER.OUT", "-i", "CHANGES.DIFF", "OLD.BAS"], (0,)),
    ("M", [BIN, "/B/M", "OLD.BAS", "GENERAL.MRG", "OUT.BAS"], "sed",
     [which("sed"), "-f", "TREE.SED", "OLD.BAS"], (0,)),
]
print("%-4s %-6s %10s %10s %11s" % ("job", "peer", "tesk ms", "peer ms", "tesk/peer"))
for job, a, name, b, ok in pairs:
    run(a, "A.OUT"), run(b, "B.OUT", ok)
    ta, tb = [], []
    for _ in range(RUNS):
        ta.append(run(a, "A.OUT"))
        tb.append(run(b, "B.OUT", ok))
    ratio = statistics.median(x / y for x, y in zip(ta, tb))
    print("%-4s %-6s %10.2f %10.2f %11.2f" % (job, name, statistics.median(ta) * 1e3,
                                            statistics.median(tb) * 1e3, ratio), flush=True)
PY

command -v script >/dev/null || exit 0
term_lines=${TERM_LINES:-1000000}
echo "== terminal mode against plain mode, job L on $term_lines source lines"
python3 "$gen" "$tmp/term" --lines "$term_lines" >/dev/null
cd "$tmp/term"
python3 - "$bin" "$runs" <<'PY'
import os, statistics, subprocess, sys, time

BIN, RUNS = sys.argv[1], max(5, int(sys.argv[2]) // 10)
job = BIN + " /B/L OLD.BAS LINES.MRG OUT.BAS"
env = dict(os.environ, TERM="xterm")


def run(command):
    t0 = time.perf_counter()
    subprocess.run(["script", "-qec", command, "/dev/null"], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, env=env, check=True)
    return time.perf_counter() - t0


terminal, plain = job, job + " >/dev/null"
run(terminal), run(plain)
tt, tp = [], []
for _ in range(RUNS):
    tt.append(run(terminal))
    tp.append(run(plain))
print("%-9s %10s %10s %15s" % ("pairs", "terminal s", "plain s", "terminal/plain"))
print("%-9d %10.3f %10.3f %15.3f" % (RUNS, statistics.median(tt), statistics.median(tp),
                                    statistics.median(a / b for a, b in zip(tt, tp))))
PY
