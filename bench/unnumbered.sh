#!/usr/bin/env bash
# Compare on programs without line numbers, against GNU diff.
#   bench/unnumbered.sh BINARY [LINES] [CHANGES] [RUNS]
# 1. Speed: OLD is LINES physical lines (default 25000) made of the corpus
#    programs with their line numbers stripped, one after another; NEW is OLD
#    with CHANGES (default 300) runs of one to three lines replaced, deleted
#    or inserted at random places (seed 1). tesk --compare (the general form)
#    and diff, diff -U0 run in turn RUNS times (default 11) after one warm-up,
#    each writing to /dev/null;
#    the medians and the median of the pair-by-pair ratios are printed, with
#    peak memory. The merge file is checked: --apply OLD with it gives NEW.
#    Then the worst case of a line diff, two unrelated sequences of LINES
#    lines of four kinds (blank, END IF, NEXT I, RETURN), timed the same way.
# 2. Size: every corpus pair with its line numbers stripped; the total bytes
#    of tesk --compare, diff -U0 and diff -u, and the hunks each draws.
# Needs python3, GNU time as /usr/bin/time, diff; the corpus at
# ../shared/corpus (or CORPUS=DIR).
set -euo pipefail
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
lines=${2:-25000}
changes=${3:-300}
runs=${4:-11}
here=$(cd "$(dirname "$0")" && pwd)
corpus=${CORPUS:-$here/../../shared/corpus}
[ -d "$corpus/pairs" ] || { echo "corpus not found at $corpus" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/tesk-unnumbered.XXXXXX")
trap 'rm -rf "$work"' EXIT

strip() { sed -E 's/^ *[0-9]+ ?//' "$1"; }

python3 - "$corpus" "$work" "$lines" "$changes" <<'PY'
import os, random, re, sys
corpus, work, lines, changes = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
strip = re.compile(rb"^ *[0-9]+ ?")
pool = []
for name in sorted(os.listdir(os.path.join(corpus, "programs"))):
    with open(os.path.join(corpus, "programs", name), "rb") as f:
        pool += [strip.sub(b"", l) for l in f.read().splitlines()]
old = [pool[i % len(pool)] for i in range(lines)]
rnd = random.Random(1)
new = list(old)
for place in sorted(rnd.sample(range(lines), changes), reverse=True):
    count = rnd.randint(1, 3)
    kind = rnd.choice("rdi")
    made = [b"  PRINT \"CHANGED %d\"" % rnd.randint(0, 10**6) for _ in range(count)]
    if kind == "r":
        new[place:place + count] = made
    elif kind == "d":
        del new[place:place + count]
    else:
        new[place:place] = made
for name, text in (("OLD.BAS", old), ("NEW.BAS", new)):
    with open(os.path.join(work, name), "wb") as f:
        f.write(b"".join(l + b"\r\n" for l in text))
# The worst case for a line diff: two unrelated sequences of a few lines
# that repeat (blank lines, END IF, NEXT I, RETURN).
few = [b"", b"END IF", b"NEXT I", b"RETURN"]
for name in ("REP-OLD.BAS", "REP-NEW.BAS"):
    with open(os.path.join(work, name), "wb") as f:
        f.write(b"".join(rnd.choice(few) + b"\r\n" for _ in range(lines)))
PY

cd "$work"
speed() {  # speed OLD NEW OUT
python3 - "$bin" "$runs" "$1" "$2" "$3" <<'PY'
import statistics, subprocess, sys, time
bin, runs, old, new, out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
tools = {
    "tesk --compare": [bin, "--compare", old, new],
    "diff": ["diff", old, new],
    "diff -U0": ["diff", "-U0", old, new],
}
def once(cmd):
    start = time.perf_counter()
    with open("/dev/null", "wb") as null:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", "MEM.TXT"] + cmd, stdout=null, stderr=null)
    took = time.perf_counter() - start
    with open("MEM.TXT") as f:
        kib = int(f.read().split()[-1])
    return took, kib
times = {t: [] for t in tools}
mem = {t: [] for t in tools}
for t in tools: once(tools[t])
for _ in range(runs):
    for t, cmd in tools.items():
        s, k = once(cmd)
        times[t].append(s); mem[t].append(k)
print("%-16s %10s %10s %18s" % ("tool", "ms", "peak MiB", "tesk / tool"))
for t in tools:
    ratio = statistics.median(a / b for a, b in zip(times["tesk --compare"], times[t]))
    print("%-16s %10.1f %10.1f %18.2f" % (t, 1000 * statistics.median(times[t]),
                                          statistics.median(mem[t]) / 1024, ratio))
PY
"$bin" --compare "$1" "$2" -o "$3" || [ $? -eq 1 ]
}
echo "== speed: $lines lines, $changes changes, $runs runs each (medians)"
speed OLD.BAS NEW.BAS OUT.MRG
"$bin" --apply OLD.BAS OUT.MRG -o BACK.BAS
cmp -s BACK.BAS NEW.BAS && echo "check: --apply OLD with the merge file gives NEW" \
  || { echo "check FAILED: --apply does not give NEW"; exit 1; }
hunks() {  # hunks MERGEFILE: a BLOCK command, or an INSERT that no BLOCK stands before
  awk '/^BLOCK FROM LINE/ {n++; b=1; next} /^INSERT/ && !b {n++} {b=0} END {print n+0}' "$1"
}
echo "hunks: tesk $(hunks OUT.MRG)," \
  "diff -U0 $({ diff -U0 OLD.BAS NEW.BAS || true; } | grep -c '^@@') hunks"

echo "== speed, worst case: two unrelated sequences of $lines lines of four kinds"
speed REP-OLD.BAS REP-NEW.BAS REP.MRG
"$bin" --apply REP-OLD.BAS REP.MRG -o REP-BACK.BAS
cmp -s REP-BACK.BAS REP-NEW.BAS && echo "check: --apply gives NEW" \
  || { echo "check FAILED: --apply does not give NEW"; exit 1; }

echo "== size: corpus pairs without line numbers"
total=0 u0=0 u3=0 pairs=0 tesk_hunks=0 diff_hunks=0
for pair in "$corpus"/pairs/*/; do
  strip "$pair/OLD.BAS" >OLD.BAS
  strip "$pair/NEW.BAS" >NEW.BAS
  "$bin" --compare OLD.BAS NEW.BAS -o X.MRG || [ $? -eq 1 ]
  "$bin" --apply OLD.BAS X.MRG -o BACK.BAS
  cmp -s BACK.BAS NEW.BAS || { echo "check FAILED on $pair"; exit 1; }
  total=$((total + $(wc -c <X.MRG)))
  u0=$((u0 + $({ diff -U0 OLD.BAS NEW.BAS || true; } | wc -c)))
  u3=$((u3 + $({ diff -u OLD.BAS NEW.BAS || true; } | wc -c)))
  tesk_hunks=$((tesk_hunks + $(hunks X.MRG)))
  diff_hunks=$((diff_hunks + $({ diff -U0 OLD.BAS NEW.BAS || true; } | grep -c '^@@' || true)))
  pairs=$((pairs + 1))
done
echo "$pairs pairs, each round trip checked"
printf '%-16s %10s\n' "merge file" bytes "tesk --compare" "$total" "diff -U0" "$u0" "diff -u" "$u3"
echo "hunks: tesk $tesk_hunks, diff -U0 $diff_hunks"
