#!/usr/bin/env bash
# The SQL editor's result grid on a 1,000,000-row result against the sqlite3 shell on the same
# file: time to the first 500 rows, time and memory to scroll to the last row.
#   bash bench/sqleditor/compare.sh <build-dir>      (from the repository's top folder)
set -euo pipefail

build=${1:?usage: bash bench/sqleditor/compare.sh <build-dir>}
prog=$build/bench/sqleditor_bench
[ -x "$prog" ] || { echo "missing $prog (configure with -DVELMORA_BENCH=ON and build sqleditor_bench)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "the sqlite3 shell is needed (apt-get install sqlite3)" >&2; exit 2; }

"$prog"
