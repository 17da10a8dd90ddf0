#!/usr/bin/env bash
# Builds every fuzz target as a libFuzzer program in build-fuzz/ and fuzzes each one for a
# while, as many at once as there are processors (or JOBS):
#   scripts/fuzz.sh [SECONDS]    20 seconds each unless told
# Each target starts from a copy of its seed folder in a scratch folder, so new inputs
# never land in the repository. An input that fails is kept in build-fuzz/fuzz-failures/
# and the script fails. Exits 77 when clang++ cannot build a libFuzzer program.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=${JOBS:-$(nproc)}
build=build-fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  >"$scratch/probe.cpp"
if ! command -v clang++ >/dev/null ||
  ! clang++ -fsanitize=fuzzer "$scratch/probe.cpp" -o "$scratch/probe" 2>/dev/null; then
  echo "clang++ with libFuzzer is not installed: nothing fuzzed"
  exit 77
fi

CXX=clang++ cmake -S . -B "$build" -G Ninja -DLISTORAMA_FUZZ=ON -DLISTORAMA_BUILD_GUI=OFF \
  -DLISTORAMA_BUILD_BENCH=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON >/dev/null
targets=()
for seeds in tests/fuzz/seeds/*/; do targets+=("$(basename "$seeds")"); done
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"
# The seeds pass as they are before anything new is tried.
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" -R '^fuzz\.'

root=$PWD
failures=$root/$build/fuzz-failures
rm -rf "$failures"
fuzz_one() {
  local name=$1 work=$scratch/$1
  mkdir -p "$work/corpus" "$failures/$name"
  cp -R "tests/fuzz/seeds/$name/." "$work/corpus/"
  # Run in the scratch folder: whatever a target writes beside it stays there too.
  if (cd "$work" && "$root/$build/tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$failures/$name/" corpus >log 2>&1); then
    echo "== $name: $(awk '/^stat::number_of_executed_units/ {print $2}' "$work/log") runs"
  else
    echo "== $name FAILED; the input is in $failures/$name"
    tail -40 "$work/log"
    return 1
  fi
}
status=0 running=0
for name in "${targets[@]}"; do
  if ((running >= jobs)); then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$name" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
if [ "$status" -eq 0 ]; then rm -rf "$failures"; else find "$failures" -type d -empty -delete; fi
exit "$status"
