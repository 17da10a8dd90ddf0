#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
#   ./run.sh [FILE]   opens FILE (default: the Spectrum example)
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --parallel "$(nproc)"
file="${1:-examples/colours.z80}"
if [ -x build/src/desktop/listorama ]; then
  exec build/src/desktop/listorama "$file"
fi
exec build/src/cli/listorama-cli "$file"
