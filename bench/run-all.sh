#!/usr/bin/env bash
# Runs every benchmark of one build: each comparison script (bench/*/compare.sh, which runs its
# programs beside the tools it compares with), then each benchmark program that no script runs,
# with the input files it needs generated for it. A benchmark that fails is reported and the
# others still run. At the end, one summary: every "goal: " line the benchmarks printed (a
# figure beside its goal, marked "met" or "SHORT"), then the ones that failed.
#   bash bench/run-all.sh <build-dir>      (from the repository's top folder)
# Exits 1 when a benchmark failed; a figure short of its goal is reported, not a failure.
set -uo pipefail

build=${1:?usage: bash bench/run-all.sh <build-dir>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/output.txt
failed=()

run() { # run NAME COMMAND...
  local name=$1 rc
  shift
  echo "== $name"
  "$@" 2>&1 | tee -a "$log"
  rc=${PIPESTATUS[0]}
  if [ "$rc" -ne 0 ]; then
    failed+=("$name (exit status $rc)")
    echo "FAILED: $name (exit status $rc)"
  fi
}

# A pair of 100,000-line files of which 1% differ, for the programs that open files.
pair() {
  [ -f "$work/a.txt" ] || "$build/bench/diff_bench" --generate 100000 "$work/a.txt" "$work/b.txt" >/dev/null
}

for script in bench/*/compare.sh; do
  run "$script" bash "$script" "$build"
done

for prog in "$build"/bench/*_bench; do
  [ -x "$prog" ] || continue
  name=${prog##*/}
  grep -qF "/bench/$name" bench/*/compare.sh && continue # its script runs it
  case $name in
    editor_bench) pair && run "$name" "$prog" "$work/a.txt" ;;
    window_bench) pair && run "$name" "$prog" "$work/a.txt" "$work/b.txt" ;;
    *) run "$name" "$prog" ;;
  esac
done

echo
echo "== Summary (machine load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
grep '^goal: ' "$log" | sed 's/^goal: /  /'
for f in "${failed[@]}"; do echo "  FAILED: $f"; done
[ ${#failed[@]} -eq 0 ]
