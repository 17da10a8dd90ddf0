#!/bin/bash
# Peak memory and time of listorama-cli over a collection meant to hurt it: 20,000 small
# program files, 100 hostile archives (48K snapshots by the thousand, members that expand
# to hundreds of megabytes, 70,000 empty tar members, 300 MB to unpack before the first
# member of a solid 7z, UTF-8 names, archives nested too deep) and 1,000 damaged tapes
# (bench/write_soak makes them, the same every time).
#
#   bench/cli_soak.sh [BUILD_DIR] [CLI]      defaults: build, BUILD_DIR's listorama-cli
#
# Runs, each under /usr/bin/time -v: the whole tree converted with -r at the default -j,
# the whole tree with --list -r, --list -r of the small files alone, and 15 copies of the
# snapshot zip converted at -j 15. Prints each run's wall time and peak RSS, and checks
# that every input is accounted for: converted, or named in a message. CLI may be an
# older build of listorama-cli, to compare. Everything is made below $TMPDIR (else /tmp)
# and removed afterwards.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cli=${2:-$build/src/cli/listorama-cli}
writer=$build/bench/write_soak

[[ -x $cli ]] || { echo "no $cli: build the listorama-cli target first" >&2; exit 1; }
[[ -x $writer ]] || { echo "no $writer: build the write_soak target first" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "no /usr/bin/time (GNU time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lrma-soak-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$writer" "$work/in" "$here/examples/colours.z80"
mkdir "$work/snaps"
snaps=$(find "$work/in/hostile" -name '*-snaps.zip' | head -1)
for i in $(seq 1 15); do cp "$snaps" "$work/snaps/$i.zip"; done
inputs=$(find "$work/in" -type f | wc -l)

# NAME, then the command: prints "NAME: S s, PEAK MB peak RSS, exit E".
run() {
  local name=$1
  shift
  local status=0
  /usr/bin/time -v -o "$work/time" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  awk -v name="$name" -v status="$status" '
    /Elapsed \(wall clock\)/ { n = split($NF, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i] }
    /Maximum resident set size/ { kb = $NF }
    END { printf "%s: %.1f s, %.0f MB peak RSS, exit %s\n", name, s, kb / 1024, status }' "$work/time"
}

run "-r of the $inputs files, default -j" "$cli" -r "$work/in" -o "$work/out"
summary=$(tail -1 "$work/stderr")
messages=$(grep -c . "$work/stderr" || true)
echo "  $summary; $messages lines on stderr"
# "N converted[ (M with problems)], F failed"
converted=$(sed -E 's/^listorama-cli: ([0-9]+) converted.*/\1/' <<<"$summary")
failed=$(sed -E 's/.* ([0-9]+) failed.*/\1/' <<<"$summary")
((converted + failed == inputs)) || echo "  ACCOUNTING: $converted + $failed is not $inputs inputs"
# Each failed input must be named in a message of its own.
named=$(grep -oF "$work/in/" "$work/stderr" | wc -l)
((named >= failed)) || echo "  ACCOUNTING: $failed failed but only $named messages name an input"
echo "  outputs written: $(find "$work/out" -type f | wc -l)"
rm -rf "$work/out"

run "--list -r of the $inputs files" "$cli" --list -r "$work/in"
echo "  $(($(wc -l <"$work/stdout") - 1)) programs listed, $(grep -c . "$work/stderr" || true) lines on stderr"
run "--list -r of the 20,000 small files" "$cli" --list -r "$work/in/small"
run "-r of 15 zips of 6,000 snapshots, -j 15" "$cli" -r "$work/snaps" -o "$work/out" -j 15
rm -rf "$work/out"
run "--list -r of 15 zips of 6,000 snapshots" "$cli" --list -r "$work/snaps"
