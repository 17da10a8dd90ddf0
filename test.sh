#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   ./test.sh              normal build in build/
#   ./test.sh --sanitize   AddressSanitizer + UBSan build in build-asan/
#   ./test.sh --web        the browser page in build-web/web/ (scripts/web-check.sh)
# The normal build also cross-builds listorama-cli.exe in build-windows/ and checks it
# under Wine (scripts/windows-check.sh) when mingw-w64 and Wine are installed.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  exec ./scripts/web-check.sh
fi
./scripts/install-deps.sh

build=build
extra=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  extra=(-DLISTORAMA_SANITIZE=ON -DLISTORAMA_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
fi

cmake -S . -B "$build" -G Ninja -DLISTORAMA_WERROR=ON "${extra[@]}"
cmake --build "$build" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"

# listorama-cli.exe, cross-built and compared with this build under Wine.
if [ -z "${extra[*]}" ] && command -v x86_64-w64-mingw32-g++-posix >/dev/null &&
  [ -x /usr/lib/wine/wine64 ]; then
  ./scripts/windows-check.sh "$build"
fi
