#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing need, only those missing.
#   ./scripts/install-deps.sh          the native builds
#   ./scripts/install-deps.sh --web    and the browser page's: emscripten, Debian's node for
#                                      it, and the page's npm packages (web/package-lock.json)
set -euo pipefail
web=false
[ "${1:-}" = "--web" ] && web=true
packages=(
  build-essential cmake ninja-build pkg-config clang-format git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  python3 python3-fonttools
  xvfb xauth poppler-utils fonts-dejavu-core
  libarchive-dev zlib1g-dev
  zmakebas fuse-emulator-utils sox chromium
  cpmtools libdsk-utils
  dpkg-dev lintian shared-mime-info xdg-utils libglib2.0-bin desktop-file-utils
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64
)
if $web; then
  packages+=(emscripten nodejs node-acorn)
  # npm comes with Debian's nodejs as a package of its own, inside other nodejs builds.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# txt2bas, pinned in tests/tools, for the +3DOS cross-check; skipped without Node.
if command -v npm >/dev/null 2>&1; then
  (cd "$(dirname "$0")/../tests/tools" && npm ci --no-audit --no-fund --silent)
fi
# The page's packages, pinned by their lock file: fflate inflates archives in the page,
# playwright-core drives Chromium in its test.
if $web; then
  (cd "$(dirname "$0")/../web" && npm ci --no-audit --no-fund --silent)
fi
