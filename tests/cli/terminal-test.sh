#!/usr/bin/env bash
# listorama-cli with a terminal on standard output, driven through a pseudo-terminal made
# by script(1): the listing in colour, as text where colour is unwelcome, paged when longer
# than the screen; a pipe still gets RTF. Every run is bounded, so a pager waiting for keys
# fails the test instead of hanging it.
#
# Usage: terminal-test.sh LISTORAMA_CLI EXAMPLES_DIR
set -uo pipefail
cli=$1
examples=$2
if ! command -v script >/dev/null; then
  echo "script(1) is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Runs the CLI on a terminal of ROWS rows with the environment and arguments given, and
# leaves what the terminal showed (its line ends back to \n) in $work/shown.
on_terminal() {
  local rows=$1
  shift
  local command="stty rows $rows cols 80;"
  for word in "$@"; do command+=" $(printf '%q' "$word")"; done
  timeout 20 script -qec "$command" /dev/null </dev/null | tr -d '\r' >"$work/shown"
  local status=${PIPESTATUS[0]}
  if [[ $status -ne 0 ]]; then
    echo "FAIL: exit status $status of: $*"
    failures=$((failures + 1))
  fi
}

# expect NAME FILE: what the terminal showed is FILE, byte for byte.
expect() {
  if cmp -s "$work/shown" "$2"; then
    echo "ok: $1"
  else
    echo "FAIL: $1"
    diff <(cat -v "$2") <(cat -v "$work/shown") | head -10
    failures=$((failures + 1))
  fi
}

colours=$examples/colours.z80
sed 's/^/P:/' "$examples/colours.expected.ansi" >"$work/paged"
prefix="sed s/^/P:/"

on_terminal 3 env PAGER="$prefix" TERM=xterm "$cli" "$colours"
expect "a listing longer than the screen goes through \$PAGER in colour" "$work/paged"
on_terminal 100 env PAGER="$prefix" TERM=xterm "$cli" "$colours"
expect "one that fits the screen is written straight out" "$examples/colours.expected.ansi"
on_terminal 3 env PAGER="$prefix" TERM=xterm "$cli" --no-pager "$colours"
expect "--no-pager" "$examples/colours.expected.ansi"
on_terminal 3 env PAGER="$prefix" TERM=xterm NO_COLOR=1 "$cli" --no-pager "$colours"
expect "NO_COLOR gives text" "$examples/colours.expected.txt"
on_terminal 3 env PAGER="$prefix" TERM=dumb "$cli" --no-pager "$colours"
expect "TERM=dumb gives text" "$examples/colours.expected.txt"
on_terminal 3 env PAGER="$work/no-such-pager" TERM=xterm "$cli" "$colours" 2>/dev/null
grep -v 'no-such-pager' "$work/shown" >"$work/unpaged"
mv "$work/unpaged" "$work/shown"
expect "a pager that cannot start leaves the listing unpaged" "$examples/colours.expected.ansi"

env PAGER="$prefix" TERM=xterm timeout 20 "$cli" "$colours" | cat >"$work/shown"
expect "a pipe gets RTF as before" "$examples/colours.expected.rtf"

[[ $failures -eq 0 ]]
