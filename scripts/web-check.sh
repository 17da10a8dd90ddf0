#!/usr/bin/env bash
# Builds the browser page (build-web/web/) and checks it: the engine under node against the
# native listorama-cli (every golden listing, generated files in several option sets), then
# the page in headless Chromium. The CLI comes from build/, built here when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --web

if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DLISTORAMA_WERROR=ON
fi
cmake --build build --target listorama-cli --parallel "$(nproc)"
cmake --preset web
cmake --build --preset web

cli=build/src/cli/listorama-cli
echo "== the page's engine under node"
node web/tests/node-test.mjs build-web/web/listorama.js "$cli" examples
echo "== the page in Chromium"
node web/tests/browser-test.mjs build-web/web "$cli" build-web/web-screenshot.png
echo "page: $(du -cb build-web/web/* | tail -1 | cut -f1) bytes (listorama.wasm" \
  "$(stat -c %s build-web/web/listorama.wasm), listorama.js $(stat -c %s build-web/web/listorama.js))"
echo "screenshot: build-web/web-screenshot.png"
