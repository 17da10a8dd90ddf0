#!/bin/bash
# Batch throughput of listorama-cli against listbasic (fuse-emulator-utils) run once per
# file, on COUNT copies of the Spectrum example.
#
#   bench/cli_batch.sh [BUILD_DIR] [COUNT]      defaults: build, 10000; NO_PEER=1: no listbasic
#
# Prints files per second for both, the ratio, and how many cores the batch kept busy
# (CPU time / wall time); then a run again into the same folder (its time as a ratio to
# the first run's) and one with --no-sync. Each batch is also given as a share of its
# floor: the same number of files of the listing's size written into one folder as the
# batch writes them, with nothing read or converted (build/bench/write_files). Everything
# is made in a temporary folder below $TMPDIR (else /tmp) and removed afterwards;
# TMPDIR=/dev/shm takes the disk out of the figure. With thousands of files landing in one
# folder, the file system's lock on that folder bounds both the batch and its floor.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
count=${2:-10000}
cli=$build/src/cli/listorama-cli
floor_tool=$build/bench/write_files
example=$here/examples/colours.z80
cores=$(nproc)

[[ -x $cli ]] || { echo "no $cli: build the listorama-cli target first" >&2; exit 1; }
[[ -x $floor_tool ]] || { echo "no $floor_tool: build the write_files target first" >&2; exit 1; }
[[ -f $example ]] || { echo "no $example" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lrma-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
for ((i = 1; i <= count; i++)); do cp "$example" "$work/in/game$i.z80"; done
sync

# seconds(real) cpu(user+sys) of a command, children included
measure() {
  local TIMEFORMAT='%R %U %S'
  { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%s %.3f\n", $1, $2 + $3 }'
}
rate() { awk -v n="$count" -v t="$1" 'BEGIN { printf "%.0f", n / t }'; }
# The floor's seconds for COUNT files of BYTES bytes into a new folder FOLDER [--no-sync].
floor() {
  mkdir "$1"
  "$floor_tool" "$1" "$count" "$cores" "$2" ${3:+"$3"}
  rm -rf "$1"
}
share() { awk -v f="$1" -v b="$2" 'BEGIN { printf "%.2f", f / b }'; }

read -r cli_real cli_cpu < <(measure "$cli" -r "$work/in" -o "$work/out" -j "$cores")
converted=$(find "$work/out" -name '*.rtf' | wc -l)
[[ $converted -eq $count ]] || { echo "listorama-cli wrote $converted of $count listings" >&2; exit 1; }
echo "listorama-cli -j $cores: $count files in ${cli_real}s = $(rate "$cli_real") files/s," \
     "$(awk -v c="$cli_cpu" -v r="$cli_real" 'BEGIN { printf "%.1f", c / r }') of $cores cores busy"
bytes=$(stat -c %s "$work/out/game1.rtf")
sync
floor_real=$(floor "$work/floor" "$bytes")
echo "its floor, $count files of $bytes bytes written: ${floor_real}s = $(rate "$floor_real")" \
     "files/s; the batch runs at $(share "$floor_real" "$cli_real") of it"

# Again into the folder that holds the listings now: each is found equal and left alone.
read -r again_real _ < <(measure "$cli" -r "$work/in" -o "$work/out" -j "$cores")
echo "again into its folder: $count files in ${again_real}s =" \
     "$(awk -v a="$again_real" -v b="$cli_real" 'BEGIN { printf "%.2f", a / b }') x the first run's time"
read -r nosync_real _ < <(measure "$cli" -r "$work/in" -o "$work/out2" -j "$cores" --no-sync)
nosync_floor=$(floor "$work/floor" "$bytes" --no-sync)
echo "--no-sync:             $count files in ${nosync_real}s = $(rate "$nosync_real") files/s," \
     "$(share "$nosync_floor" "$nosync_real") of its floor's $(rate "$nosync_floor") files/s"

read -r serial_real _ < <(measure "$cli" -r "$work/in" -o "$work/out1" -j 1)
echo "listorama-cli -j 1:  $count files in ${serial_real}s = $(rate "$serial_real") files/s"

if [[ -n ${NO_PEER:-} ]]; then exit 0; fi  # NO_PEER=1 leaves listbasic out (slow for big COUNTs)
if ! command -v listbasic >/dev/null; then
  echo "listbasic not installed (apt-get install fuse-emulator-utils): no comparison"
  exit 0
fi
one_by_one() {
  mkdir -p "$work/lb"
  for f in "$work"/in/*.z80; do listbasic "$f" >"$work/lb/${f##*/}.txt"; done
}
read -r lb_real _ < <(measure one_by_one)
echo "listbasic per file:  $count files in ${lb_real}s = $(rate "$lb_real") files/s"
awk -v a="$lb_real" -v b="$cli_real" 'BEGIN { printf "listorama-cli -j is %.0f times as fast\n", a / b }'
