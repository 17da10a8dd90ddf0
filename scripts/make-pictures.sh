#!/usr/bin/env bash
# Makes the README's pictures in docs/ from the build tree's programs:
#   docs/window.png    the window listing examples/colours.z80
#   docs/programs.png  the Programs panel open on a tape of two programs
#   docs/html.png      listorama-cli --format html, shown by headless chromium
#   docs/page.png      the first page of listorama-cli --format pdf, by pdftoppm
# Usage: scripts/make-pictures.sh [BUILD_DIR]   (default: build)
# Needs Xvfb, openbox, xdotool, ImageMagick, zmakebas, chromium and poppler-utils. The
# programs run on a display of their own with a home of their own; everything started here
# is stopped, and every scratch file removed, when the script ends.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
app="$build/src/desktop/listorama"
cli="$build/src/cli/listorama-cli"
for program in "$app" "$cli"; do
  [ -x "$program" ] || { echo "make-pictures: no $program: build first" >&2; exit 1; }
done
for tool in Xvfb openbox xdotool import convert zmakebas chromium pdftoppm; do
  command -v "$tool" >/dev/null || { echo "make-pictures: $tool is not installed" >&2; exit 1; }
done
mkdir -p docs

work="$(mktemp -d)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A home, and so settings, fonts and caches, of the run's own. The listing font is put
# where fontconfig finds it, so the window does not say that it installed it.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/listorama" "$XDG_DATA_HOME/fonts" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp "$build/font/ZXSpectrum.ttf" "$XDG_DATA_HOME/fonts/ZXSpectrum-Regular.ttf"
cp "$build/font/ZXSpectrum-Bold.ttf" "$XDG_DATA_HOME/fonts/ZXSpectrum-Bold.ttf"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_FONT_DPI LISTORAMA_NO_FLASH

# Xvfb picks a free display and says which.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "make-pictures: Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# Shows FILE in the window, placed and sized by the settings lines given after it, and
# takes its picture with the frame into OUT; then ends it as a stop signal does.
shoot_window() {
  local out="$1" file="$2"
  shift 2
  printf '%s\r\n' "formt 40" "forml 40" "$@" >"$XDG_CONFIG_HOME/listorama/Listorama.ini"
  (cd "$work" && exec "$OLDPWD/$app" "$file") >"$work/listorama.log" 2>&1 &
  local pid=$!
  pids+=("$pid")
  local window
  window="$(xdotool search --sync --onlyvisible --pid "$pid" --name '^Listorama' | head -n 1)"
  sleep 2  # laid out, and past the first FLASH swap
  if [ -n "${after_start:-}" ]; then
    xdotool windowactivate --sync "$window"
    "$after_start"
    sleep 1
  fi
  import -window "$window" -frame "$work/shot.png"
  kill "$pid"
  wait "$pid" || true
  convert "$work/shot.png" -strip "$out"
}

shoot_window docs/window.png "$PWD/examples/colours.z80" "formw 620" "formh 560"

# A tape as SAVE writes one: a loader, a loading screen of bands of colour and the colour
# sampler. The panel opens at the bottom, and the Program menu lists the sampler.
printf '10 REM Listorama loader\n20 LOAD ""SCREEN$\n30 LOAD ""\n' >"$work/loader.bas"
zmakebas -a 10 -n loader -o "$work/loader.tap" "$work/loader.bas"
zmakebas -a 10 -n colours -o "$work/colours.tap" examples/colours.bas
python3 - "$work/screen.tap" <<'PYTHON'
import struct, sys
def block(flag, data):
    body = bytes([flag]) + data
    check = 0
    for b in body:
        check ^= b
    return struct.pack("<H", len(body) + 1) + body + bytes([check])
header = struct.pack("<B10sHHH", 3, b"title     ", 6912, 16384, 32768)
pixels = bytes(6144)
attributes = bytes(0x40 | (r // 3) << 3 for r in range(24) for c in range(32))  # BRIGHT PAPER
open(sys.argv[1], "wb").write(block(0x00, header) + block(0xFF, pixels + attributes))
PYTHON
cat "$work/loader.tap" "$work/screen.tap" "$work/colours.tap" >"$work/games.tap"
choose_second_program() { xdotool key --delay 300 alt+p Down Return; }  # from item 1
after_start=choose_second_program shoot_window docs/programs.png "$work/games.tap" \
  "formw 1000" "formh 640" "programspanel bottom"

"$cli" --format html -o "$work/colours.html" examples/colours.z80
sandbox=()
[ "$(id -u)" = 0 ] && sandbox=(--no-sandbox)  # chromium refuses to run as root with one
# In a session of its own, so that what chromium leaves running ends with it.
setsid timeout 60 chromium --headless "${sandbox[@]}" --disable-gpu --hide-scrollbars \
  --user-data-dir="$work/chromium" --window-size=1240,310 --screenshot="$work/html.png" \
  "file://$work/colours.html" >"$work/chromium.log" 2>&1 &
chrome=$!
wait "$chrome" || { cat "$work/chromium.log" >&2; exit 1; }
kill -- "-$chrome" 2>/dev/null || true
convert "$work/html.png" -strip docs/html.png

"$cli" --format pdf -o "$work/colours.pdf" examples/colours.z80
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$work/colours.pdf" "$work/page"
convert "$work/page.png" -bordercolor '#888888' -border 1 -strip docs/page.png

ls -l docs/window.png docs/programs.png docs/html.png docs/page.png
