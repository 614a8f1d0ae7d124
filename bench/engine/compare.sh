#!/usr/bin/env bash
# Times the LOCAL instance against raw SQLite on the same workloads (a join of 100,000 rows to
# 1,000, COUNT(*) over 100,000 rows, 100,000 single-row inserts in one transaction, 10,000
# lookups by key with a bind variable, LISTAGG ... WITHIN GROUP over 1,000,000 rows, JSON_VALUE out
# of 100,000 documents) and the parse and translation of a dictionary-style query,
# all in one run of engine_bench, and prints one line per workload:
#   <name>: raw X ms, engine Y ms, ratio R
# The two sides of each workload run back to back, in rounds; X and Y are the medians of the
# rounds' times, R the median of their ratios. Further arguments go to engine_bench
# (--rounds=N, --benchmark_filter=REGEX).
#   bash bench/engine/compare.sh <build-dir> [arguments]      (from the repository's top folder)
set -euo pipefail

build=${1:?usage: bash bench/engine/compare.sh <build-dir>}
prog=$build/bench/engine_bench
[ -x "$prog" ] || { echo "missing $prog (configure with -DVELMORA_BENCH=ON and build engine_bench)" >&2; exit 2; }

shift
# Each figure again as a "goal: " line for the summary of bench/run-all.sh: ratios at most 1.2
# (LISTAGG 2, JSON_VALUE 1.5), the parse and translation under 50 us.
"$prog" --ratios "$@" | awk '
  { print }
  / ratio [0-9.]+$/ { name = $1; sub(":", "", name); r = $NF
    goal = name == "listagg" ? 2 : name == "json_value" ? 1.5 : 1.2
    printf "goal: engine %-16s ratio %5s to raw SQLite   (goal <= %s) %s\n", name, r, goal, (r <= goal ? "met" : "SHORT") }
  /^parse\+translate:/ { us = $3
    printf "goal: engine parse+translate %s us a statement  (goal < 50 us) %s\n", us, (us < 50 ? "met" : "SHORT") }'
