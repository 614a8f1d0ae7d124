#!/usr/bin/env bash
# Times Velmora's whole file comparison (reading both files, hashing every line, the difference
# engine) against GNU diff and git diff --no-index on the same pair of generated files, for files
# of 100,000 and 1,000,000 lines of which 1% differ, spread through the file. Each tool runs three
# times; the fastest wall time counts. Every tool writes to /dev/null.
# Then, on the 1,000,000-line pair, the whole process of `velmora-cli diff` (start, reading,
# comparing, writing the difference report) against GNU diff (target: ratio at most 0.75), and the
# compare window opened on the pair until it shows the result (target: under 2 s). Last, files
# that differ a lot: 1,000,000 lines with 10% changed, and 200,000 lines against the same lines
# shuffled, the whole process of `velmora-cli diff` against GNU diff and git (targets: no slower
# than GNU diff).
#   bash bench/diff/compare.sh <build-dir>      (from the repository's top folder)
set -euo pipefail

build=${1:?usage: bash bench/diff/compare.sh <build-dir>}
prog=$build/bench/diff_bench
[ -x "$prog" ] || { echo "missing $prog (configure with -DVELMORA_BENCH=ON and build diff_bench)" >&2; exit 2; }
command -v diff >/dev/null || { echo "GNU diff is not installed (diffutils)" >&2; exit 2; }
command -v git >/dev/null || { echo "git is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# fastest_ms CMD...: the fastest of three runs in milliseconds. Exit status 1 means "the files
# differ" to diff and git, so only a status above 1 is an error.
fastest_ms() {
  local best="" start end ms rc
  for _ in 1 2 3; do
    start=$(date +%s%N)
    set +e
    "$@" >/dev/null 2>"$work/stderr"
    rc=$?
    set -e
    end=$(date +%s%N)
    if [ "$rc" -gt 1 ]; then
      echo "failed ($rc): $* : $(cat "$work/stderr")" >&2
      exit 1
    fi
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

printf '%-10s %12s %12s %12s %14s %14s\n' lines velmora_ms gnu_diff_ms git_diff_ms velmora/diff velmora/git
for lines in 100000 1000000; do
  a=$work/a_$lines.txt
  b=$work/b_$lines.txt
  "$prog" --generate "$lines" "$a" "$b"
  ours=$(fastest_ms "$prog" --compare-files "$a" "$b")
  gnu=$(fastest_ms diff "$a" "$b")
  gitd=$(fastest_ms git --no-pager diff --no-index --no-color --no-ext-diff "$a" "$b")
  printf '%-10s %12s %12s %12s %14s %14s\n' "$lines" "$ours" "$gnu" "$gitd" "$(ratio "$ours" "$gnu")" "$(ratio "$ours" "$gitd")"
  summary=$("$prog" --compare-files "$a" "$b")
  changed=$( (diff "$a" "$b" || true) | grep -c '^[<>]' || true)
  hunks=$( (diff "$a" "$b" || true) | grep -c '^[0-9]' || true)
  echo "           velmora: $summary  GNU diff: $changed lines marked < or >, $hunks groups"
  if [ -x "$build/bench/editor_bench" ]; then echo "           $("$build/bench/editor_bench" "$a")"; fi
done

a=$work/a_1000000.txt
b=$work/b_1000000.txt
cli=$build/velmora-cli
if [ -x "$cli" ]; then
  ours=$(fastest_ms "$cli" diff "$a" "$b")
  gnu=$(fastest_ms diff "$a" "$b")
  echo
  printf '%-34s %12s %12s %14s %8s\n' "1000000 lines, whole process" velmora_ms gnu_diff_ms velmora/diff target
  printf '%-34s %12s %12s %14s %8s\n' "velmora-cli diff vs diff" "$ours" "$gnu" "$(ratio "$ours" "$gnu")" "<= 0.75"
else
  echo "missing $cli: the velmora-cli comparison is skipped" >&2
fi
if [ -x "$build/bench/window_bench" ]; then
  echo "           $("$build/bench/window_bench" "$a" "$b" 2>/dev/null)  (target: under 2000 ms)"
fi

if [ -x "$cli" ]; then
  echo
  printf '%-34s %12s %12s %12s %14s %14s %8s\n' "whole process" velmora_ms gnu_diff_ms git_diff_ms velmora/diff velmora/git target
  for kind in "1000000 --percent 10" "200000 --shuffle"; do
    set -- $kind
    a=$work/da_$1$2.txt
    b=$work/db_$1$2.txt
    "$prog" --generate "$1" "$a" "$b" "${@:2}"
    ours=$(fastest_ms "$cli" diff "$a" "$b")
    gnu=$(fastest_ms diff "$a" "$b")
    gitd=$(fastest_ms git --no-pager diff --no-index --no-color --no-ext-diff "$a" "$b")
    label="$1 lines ${2#--}${3:+ $3%}"
    printf '%-34s %12s %12s %12s %14s %14s %8s\n' "$label" "$ours" "$gnu" "$gitd" "$(ratio "$ours" "$gnu")" "$(ratio "$ours" "$gitd")" "<= 1.00"
    marked=$( ("$cli" diff "$a" "$b" || true) | grep -c '^[-+] ' || true)
    gnumarked=$( (diff "$a" "$b" || true) | grep -c '^[<>]' || true)
    gnuhunks=$( (diff "$a" "$b" || true) | grep -c '^[0-9]' || true)
    echo "           lines marked: velmora $marked, GNU diff $gnumarked in $gnuhunks groups; velmora: $("$prog" --compare-files "$a" "$b")"
  done
fi
