#!/usr/bin/env bash
# Builds and runs the fuzz targets (clang with libFuzzer, under ASan and UBSan).
#   scripts/fuzz.sh NAME SECONDS   runs one target, e.g. scripts/fuzz.sh sign_in 60
#   scripts/fuzz.sh all SECONDS    runs each target in turn
# New inputs that reach new code are kept in build/fuzz/corpus/NAME; the seeds in
# fuzz/corpus/NAME are only read. A crash leaves its input in build/fuzz/artifacts/.
# Leaks are not checked per input: Qt's own caches grow across inputs and would make each
# run a leak scan; the test suite checks leaks under ASan.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: scripts/fuzz.sh NAME|all SECONDS" >&2
  exit 2
fi
name=$1
seconds=$2

scripts/setup.sh fuzz
cmake --preset fuzz >/dev/null
targets=$(cat build/fuzz/fuzz/targets.txt)
if [ "$name" = all ]; then
  run=$targets
elif grep -qx "$name" <<<"$targets"; then
  run=$name
else
  echo "no fuzz target '$name'; there are: $(echo $targets)" >&2
  exit 2
fi

cmake --build build/fuzz -j8 --target $(for t in $run; do printf 'fuzz_%s ' "$t"; done)
mkdir -p build/fuzz/artifacts
failed=()
for t in $run; do
  echo "== fuzz_$t for $seconds s"
  mkdir -p "build/fuzz/corpus/$t"
  if ! QT_QPA_PLATFORM=offscreen TZ=UTC "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -detect_leaks=0 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$t-" \
      "build/fuzz/corpus/$t" "fuzz/corpus/$t"; then
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz targets clean: $(echo $run)"
