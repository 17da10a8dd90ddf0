#!/usr/bin/env bash
# check-deb.sh BUILD_DIR [LINTIAN]: makes the package from BUILD_DIR's CPack configuration
# into a scratch folder and checks what it holds and what its converter says without
# libarchive.
set -euo pipefail
build=$1
lintian=${2:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack -G DEB -B "$scratch" --config "$build/CPackConfig.cmake" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/listorama_*.deb)
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
status=0
for path in ./usr/bin/listorama ./usr/bin/listorama-cli \
    ./usr/share/fonts/truetype/listorama/ZXSpectrum.ttf \
    ./usr/share/fonts/truetype/listorama/ZXSpectrum-Bold.ttf \
    ./usr/share/man/man1/listorama-cli.1.gz ./usr/share/man/man1/listorama.1.gz \
    ./usr/share/applications/listorama.desktop \
    ./usr/share/icons/hicolor/scalable/apps/listorama.svg \
    ./usr/share/mime/packages/listorama.xml ./usr/share/doc/listorama/copyright \
    ./usr/share/bash-completion/completions/listorama-cli \
    ./usr/share/zsh/vendor-completions/_listorama-cli \
    ./usr/share/fish/vendor_completions.d/listorama-cli.fish \
    ./usr/share/doc/listorama/manual/index.html; do
  grep -qx -- "$path" <<< "$listing" || { echo "missing from the package: $path"; status=1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
# libarchive and zlib are loaded at run time, so dpkg-shlibdeps does not see them.
for library in libqt6widgets6 libc6 "libarchive[0-9]" zlib1g; do
  grep -q "$library" <<< "$depends" || { echo "no dependency on $library: $depends"; status=1; }
done
# A CMake list set as the description shows its ';' at the start of a line.
if dpkg-deb -f "$deb" Description | grep -q '^ *;'; then
  echo "a list's separator in the description:"; dpkg-deb -f "$deb" Description; status=1
fi
# Without libarchive (hidden in a private mount namespace, where this may make one) an
# archive's message names the package to install.
library=$(ldconfig -p | awk '/libarchive\.so\.[0-9]+ / {print $NF; exit}')
if [ -n "$library" ] && unshare -m --propagation private true 2> /dev/null; then
  dpkg-deb -x "$deb" "$scratch/root"
  gzip -c "$(dirname "$0")/../../examples/inverse.p" > "$scratch/inverse.p.gz"
  message=$(unshare -m --propagation private sh -c 'mount --bind /dev/null "$1" && "$2" "$3"' \
    sh "$library" "$scratch/root/usr/bin/listorama-cli" "$scratch/inverse.p.gz" 2>&1 || true)
  grep -q "not installed (package libarchive[0-9]*)" <<< "$message" ||
    { echo "without libarchive: $message"; status=1; }
else
  echo "not checked: the message without libarchive (no unshare -m here)"
fi
if [ -z "$lintian" ] && [ "${LISTORAMA_REQUIRE_PEERS:-0}" != 0 ]; then
  echo "lintian is not installed, and LISTORAMA_REQUIRE_PEERS is set"
  status=1
elif [ -n "$lintian" ]; then
  report=$("$lintian" --tag-display-limit 0 "$deb" 2>&1 || true)
  if grep -q '^[EW]:' <<< "$report"; then
    grep '^[EW]:' <<< "$report"
    status=1
  fi
fi
exit $status
