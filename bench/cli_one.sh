#!/bin/bash
# One file as a process: listorama-cli on the largest 48K program (bench/BenchPrograms.h,
# written as a .sna by write_largest_sna) into an RTF, a text and an HTML file, against
# listbasic (fuse-emulator-utils) listing the same file to /dev/null, and listorama-cli to
# /dev/null too. Each output file is new (removed before its run, outside the timing).
#
#   bench/cli_one.sh [BUILD_DIR] [ROUNDS]      defaults: build, 101
#
# The commands run interleaved, one after another in each round, so that a machine busy
# with other work slows them alike; each figure is the median of its ROUNDS runs, with the
# cost of starting /bin/true taken off (the shell's fork and exec, which no program avoids).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
rounds=${2:-101}
cli=$build/src/cli/listorama-cli
writer=$build/bench/write_largest_sna

[[ -x $cli && -x $writer ]] || { echo "build listorama-cli and write_largest_sna first" >&2; exit 1; }
command -v listbasic >/dev/null ||
  { echo "listbasic not installed (apt-get install fuse-emulator-utils)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lrma-one-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$writer" "$work/largest.sna"

names=(true listbasic stdout rtf txt html)
run() {
  case $1 in
    true) /bin/true ;;
    listbasic) listbasic "$work/largest.sna" >/dev/null 2>&1 || true ;;
    stdout) "$cli" "$work/largest.sna" >/dev/null ;;
    rtf) "$cli" "$work/largest.sna" -o "$work/a.rtf" ;;
    txt) "$cli" "$work/largest.sna" -o "$work/a.txt" ;;
    html) "$cli" "$work/largest.sna" -o "$work/a.html" ;;
  esac
}
declare -A times
for ((r = 0; r < rounds; r++)); do
  for name in "${names[@]}"; do
    rm -f "$work/a.rtf" "$work/a.txt" "$work/a.html"  # a new file each time, as for a new listing
    start=$EPOCHREALTIME
    run "$name"
    end=$EPOCHREALTIME
    times[$name]+="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", (e - s) * 1e6 }') "
  done
done
median() { tr ' ' '\n' <<<"${times[$1]}" | sed '/^$/d' | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
base=$(median true)
lb=$(( $(median listbasic) - base ))
echo "median of $rounds interleaved runs, less $base us for starting /bin/true:"
printf 'listbasic FILE                 %6d us\n' "$lb"
for name in stdout rtf txt html; do
  t=$(( $(median "$name") - base ))
  case $name in stdout) shown="FILE >/dev/null" ;; *) shown="FILE -o a.$name" ;; esac
  printf 'listorama-cli %-16s %6d us = %s x listbasic'"'"'s time\n' "$shown" "$t" \
    "$(awk -v a="$t" -v b="$lb" 'BEGIN { printf "%.2f", a / b }')"
done
