#!/usr/bin/env bash
# Cross-builds listorama-cli.exe with mingw-w64 and checks it under Wine against the Linux
# build in LINUX_BUILD: the same listings, byte for byte, as RTF, text and HTML, of the
# example programs and a table of generated program files, in batches into a folder, one
# file to standard output and one from standard input; names with non-ASCII letters, '\'
# separators, an existing output replaced and a read-only one refused, and an archive
# refused with its message; device names (nul.tap) and paths beyond MAX_PATH in a walk; a
# batch on several threads, repeated.
#   scripts/windows-check.sh LINUX_BUILD [WINDOWS_BUILD]   (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
linux=$(realpath "$1")
windows_build=${2:-build-windows}
wine=/usr/lib/wine/wine64

toolchain=(--toolchain cmake/mingw-w64-x86_64.cmake)
[ -f "$windows_build/CMakeCache.txt" ] && toolchain=()  # given once, kept by the cache
cmake -S . -B "$windows_build" -G Ninja "${toolchain[@]}" -DLISTORAMA_WERROR=ON \
  -DLISTORAMA_ARCHIVES=OFF >/dev/null
windows_build=$(realpath "$windows_build")
cmake --build "$windows_build" --parallel 4
# The prefix that the build ran its font table tool in (cmake/mingw-w64-x86_64.cmake).
export WINEPREFIX=$windows_build/wine WINEDEBUG=-all

cli=$linux/src/cli/listorama-cli
exe=$windows_build/src/cli/listorama-cli.exe
work=$windows_build/check
rm -rf "$work"
mkdir -p "$work/programs/examples"
"$linux/tests/windows/make_program_files" "$work/programs" examples "$work/colours.zip"
cp examples/*.z80 examples/*.p "$work/programs/examples/"
cd "$work"  # Wine gives the program the same folder as its own, so relative names serve both

failures=0
fail() {
  echo "windows-check: $*" >&2
  failures=$((failures + 1))
}
win() { "$wine" "$exe" "$@"; }
# Both trees hold the same files with the same bytes.
same_tree() {
  diff -r "$1" "$2" >/dev/null || fail "$3: $1 and $2 differ: $(diff -rq "$1" "$2" | head -3)"
}

option_sets=("" "--bold-keywords --numbers --columns 32 --word-wrap"
  "--all-codes --separate-lines --split-statements --font-size large")
for format in rtf text html; do
  for i in "${!option_sets[@]}"; do
    read -ra options <<<"${option_sets[$i]}"
    linux_status=0 windows_status=0
    "$cli" -r programs -o "linux/$format-$i/" --format "$format" --program all "${options[@]}" \
      2>/dev/null || linux_status=$?
    win -r programs -o "windows\\$format-$i\\" --format "$format" --program all "${options[@]}" \
      2>/dev/null || windows_status=$?
    [ "$linux_status" = "$windows_status" ] ||
      fail "batch --format $format: exit status $windows_status, on Linux $linux_status"
    same_tree "linux/$format-$i" "windows/$format-$i" "batch --format $format ${option_sets[$i]}"
  done
  # One listing to standard output: the bytes of the file, CR LF and all, and no CR more.
  for program in programs/examples/colours.z80 programs/examples/inverse.p; do
    "$cli" "$program" --format "$format" >"linux-stdout.$format" || fail "$program on Linux"
    win "${program//\//\\}" --format "$format" >"windows-stdout.$format" || fail "$program"
    cmp -s "linux-stdout.$format" "windows-stdout.$format" ||
      fail "$program --format $format to standard output differs"
  done
  # And one from standard input ("-"), whose bytes hold Ctrl-Z and CR, which a text-mode
  # read would end at or drop.
  # The pattern holds no program (status 3, converted with problems) on both alike.
  for program in programs/colours-v3-plain.z80 programs/pattern.z80; do
    linux_status=0 windows_status=0
    "$cli" - --format "$format" <"$program" >"linux-stdin.$format" 2>/dev/null || linux_status=$?
    win - --format "$format" <"$program" >"windows-stdin.$format" 2>/dev/null || windows_status=$?
    [ "$linux_status" = 0 ] || [ "$linux_status" = 3 ] || fail "$program on Linux: $linux_status"
    [ "$linux_status" = "$windows_status" ] ||
      fail "- <$program: exit status $windows_status, on Linux $linux_status"
    cmp -s "linux-stdin.$format" "windows-stdin.$format" ||
      fail "$program --format $format from standard input differs"
  done
done
n=$(find linux -type f | wc -l)
[ "$n" -ge 100 ] || fail "only $n listings made by the batches"

# Batches on several threads, repeated: a crash as the threads ended lost the summary line
# in about a third of such runs and still exited 0.
linux_status=0
"$cli" -r programs -o linux/jobs/ --format text 2>linux-jobs.err || linux_status=$?
summary=$(tail -n 1 linux-jobs.err)
for jobs in 2 3 4 5 6 7 8 9; do
  windows_status=0
  win -r programs -o "windows\\jobs-$jobs\\" --format text -j "$jobs" 2>windows-jobs.err ||
    windows_status=$?
  [ "$windows_status" = "$linux_status" ] && [ "$(tail -n 1 windows-jobs.err)" = "$summary" ] ||
    fail "batch -j $jobs: exit status $windows_status and '$(grep -a -m 1 . windows-jobs.err)'," \
      "on Linux $linux_status and '$summary'"
  same_tree linux/jobs "windows/jobs-$jobs" "batch -j $jobs"
done

# Non-ASCII names, in the input, the output file and the output folder.
name="Spiel Äöü ß łódź 日本"
mkdir -p "eingabe ñ"
cp programs/examples/colours.z80 "eingabe ñ/$name.z80"
"$cli" programs/examples/colours.z80 -o expected.rtf || fail "colours.z80 on Linux"
win "eingabe ñ\\$name.z80" -o "Ausgabe ü.rtf" || fail "cannot list $name.z80"
cmp -s expected.rtf "Ausgabe ü.rtf" || fail "the listing of $name.z80 differs"
win -r "eingabe ñ" -o "Ordner é/" 2>/dev/null || fail "cannot list the folder eingabe ñ"
cmp -s expected.rtf "Ordner é/$name.rtf" || fail "the batch listing of $name.z80 differs"

# Names that Windows takes for devices (nul.tap, a folder con) and a path of over 300
# characters, beyond MAX_PATH: a walk passed them over and said "1 converted, 0 failed".
long=$(printf 'd%.0s' {1..100})/$(printf 'e%.0s' {1..100})/$(printf 'f%.0s' {1..100})
mkdir -p "awkward/$long" awkward/con
for name in nul.tap con.tap "$long/deep.tap"; do cp programs/colours-tap.tap "awkward/$name"; done
cp programs/hello.p awkward/aux.p
cp programs/colours-v2.z80 awkward/con/inside.z80
linux_status=0 windows_status=0
"$cli" -r awkward -o linux/awkward/ 2>linux-awkward.err || linux_status=$?
win -r awkward -o 'windows\awkward\' 2>windows-awkward.err || windows_status=$?
[ "$windows_status" = "$linux_status" ] &&
  [ "$(tail -n 1 windows-awkward.err)" = "$(tail -n 1 linux-awkward.err)" ] ||
  fail "batch of device names and long paths: exit status $windows_status and" \
    "'$(tail -n 1 windows-awkward.err)', on Linux $linux_status and '$(tail -n 1 linux-awkward.err)'"
same_tree linux/awkward windows/awkward "batch of device names and long paths"

# An existing output is replaced whole, and no temporary file stays beside it.
win programs/examples/inverse.p -o replaced.rtf || fail "cannot write replaced.rtf"
win programs/examples/colours.z80 -o replaced.rtf || fail "cannot replace replaced.rtf"
cmp -s expected.rtf replaced.rtf || fail "an existing output was not replaced"
if compgen -G ".lrma-*" >/dev/null; then fail "temporary files left: $(ls -d .lrma-*)"; fi
# A read-only one (Wine's read-only attribute) is refused and stays as it was.
cp replaced.rtf kept.rtf && chmod a-w kept.rtf
if win programs/examples/inverse.p -o kept.rtf 2>/dev/null; then fail "a read-only output was replaced"; fi
cmp -s expected.rtf kept.rtf || fail "a read-only output was changed"

# No archives in this build: the program says so and fails.
if win colours.zip -o zip.rtf 2>zip.err; then fail "an archive was listed"; fi
grep -q "cannot open archives" zip.err || fail "no clear message for an archive: $(cat zip.err)"

"${wine%64}server64" -k 2>/dev/null || true  # this prefix's server only
if ((failures)); then
  echo "windows-check: $failures failure(s)" >&2
  exit 1
fi
echo "windows-check: listorama-cli.exe under Wine lists $n batch files and every other case as Linux does"
