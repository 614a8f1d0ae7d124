#!/usr/bin/env bash
# Peak memory of `velmora-cli sql` as a result grows: the same query over a LOCAL table of
# 1,000,000 rows, printed to /dev/null, asked for 10,000, 100,000 and all 1,000,000 rows. The
# client prints a result as it fetches it, so its peak resident set should stay flat; one line a
# size, then a "goal: " line for the summary of bench/run-all.sh (flat: the peak at 1,000,000
# rows within 10% of the peak at 10,000).
#   bash bench/cli/compare.sh <build-dir>      (from the repository's top folder)
set -euo pipefail

build=${1:?usage: bash bench/cli/compare.sh <build-dir>}
cli=$build/velmora-cli
[ -x "$cli" ] || { echo "missing $cli (build velmora-cli)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
login="scott/tiger@LOCAL:$work/local.db"

"$cli" sql "$login" --stop-on-error -c "CREATE TABLE big AS SELECT level id, rpad('x', 40, 'x') pad,
  DATE '2024-01-01' + level / 86400 at FROM dual CONNECT BY level <= 1000000;" >/dev/null

# peak ROWS: the client's maximum resident set, in KiB, printing the first ROWS rows.
peak() {
  /usr/bin/time -o "$work/time" -f %M "$cli" sql "$login" --stop-on-error \
    -c "SELECT id, pad, at FROM big WHERE id <= $1;" >/dev/null
  tail -n 1 "$work/time"
}

small=$(peak 10000)
middle=$(peak 100000)
large=$(peak 1000000)
awk -v s="$small" -v m="$middle" -v l="$large" 'BEGIN {
  printf "velmora-cli sql    10,000 rows: peak RSS %6.1f MiB\n", s / 1024
  printf "velmora-cli sql   100,000 rows: peak RSS %6.1f MiB\n", m / 1024
  printf "velmora-cli sql 1,000,000 rows: peak RSS %6.1f MiB\n", l / 1024
  r = l / s
  printf "goal: velmora-cli sql peak RSS 1,000,000 rows %.1f MiB, 10,000 rows %.1f MiB, ratio %.2f  (goal flat: <= 1.10) %s\n",
    l / 1024, s / 1024, r, (r <= 1.10 ? "met" : "SHORT") }'
