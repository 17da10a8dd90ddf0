#!/usr/bin/env bash
# listorama-cli --completion: each shell's script loads (bash -n, zsh -n, fish -n where the
# shell is installed), and bash, asked as it is when Tab is pressed, completes options,
# their values and program files.
#
# Usage: completion-test.sh LISTORAMA_CLI
set -uo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for shell in bash zsh fish; do
  if ! "$cli" --completion "$shell" >"$work/$shell"; then
    fail "--completion $shell"
  elif ! command -v "$shell" >/dev/null; then
    echo "skipped: $shell is not installed, its script is not loaded"
  elif "$shell" -n "$work/$shell"; then
    echo "ok: the $shell script loads"
  else
    fail "$shell -n finds the $shell script broken"
  fi
done

# complete WORD... EXPECTED: what bash offers for the last word, sorted, one line.
complete_words() {
  local expected=${*: -1}
  local words=("${@:1:$#-1}")
  local got
  got=$(cd "$work/files" && bash -c '
    source "$1"; shift
    COMP_WORDS=(listorama-cli "$@"); COMP_CWORD=$#
    _listorama_cli
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$work/bash" "${words[@]}")
  if [[ "${got% }" == "$expected" ]]; then
    echo "ok: listorama-cli ${words[*]}<Tab> offers $expected"
  else
    fail "listorama-cli ${words[*]}<Tab> offers '${got% }', not '$expected'"
  fi
}

mkdir -p "$work/files/games" "$work/files/more"
touch "$work/files/game.tap" "$work/files/OLD.TZX" "$work/files/notes.txt" "$work/files/zx.P"
complete_words --form "--format"
complete_words --format a "ansi"
complete_words --image "" "spectrum zx80 zx81"
complete_words --set col "colourcodes= column32="
complete_words --program "" "all"
complete_words -r "" "games more"
complete_words "" "OLD.TZX game.tap games more zx.P"
complete_words g "game.tap games"
complete_words -o n "notes.txt"

[[ $failures -eq 0 ]]
