#!/usr/bin/env bash
# check-mime.sh BUILD_DIR SOURCE_DIR: makes the package from BUILD_DIR's CPack configuration,
# unpacks it into a scratch root and asks xdg-mime, with the XDG folders pointed at that root
# and the system's own definitions, what type each kind of program file is and which program
# opens it; the archive types' default program must be the one it was without the package.
# Exits 77 (skipped) when a tool it needs is missing, 1 when LISTORAMA_REQUIRE_PEERS is set.
set -euo pipefail
build=$1
source=$2
skip=77
[ "${LISTORAMA_REQUIRE_PEERS:-0}" = 0 ] || skip=1
for tool in cpack dpkg-deb update-mime-database xdg-mime gio; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool is not installed"; exit $skip; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack -G DEB -B "$scratch" --config "$build/CPackConfig.cmake" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
root=$scratch/root
dpkg-deb -x "$scratch"/listorama_*.deb "$root"
installed=$root/usr/share:/usr/share
system=/usr/share

# A private home and configuration, so that neither the user's choices nor this check's
# reach the other. xdg-mime asks gio for a file's type under GNOME (file(1) otherwise, which
# knows nothing of the definitions installed).
mkdir -p "$scratch/home" "$scratch/config" "$scratch/config-dirs"
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/.local/share
export XDG_CONFIG_HOME=$scratch/config XDG_CONFIG_DIRS=$scratch/config-dirs
export XDG_CURRENT_DESKTOP=GNOME GIO_USE_VFS=local

XDG_DATA_DIRS=$installed update-mime-database "$root/usr/share/mime"
# Without desktop-file-utils there is no cache of the desktop entries' types, and xdg-mime
# reads the entries themselves.
if command -v update-desktop-database > /dev/null; then
  update-desktop-database "$root/usr/share/applications"
fi

files=$scratch/files
mkdir "$files"
ex=$source/examples
status=0
# name, contents (a file of the project's examples, or printf's format), expected type (or
# !type: any but that one).
while read -r name contents type; do
  if [ -f "$ex/$contents" ]; then
    cp "$ex/$contents" "$files/$name"
  else
    printf "$contents" > "$files/$name"
  fi
  got=$(XDG_DATA_DIRS=$installed xdg-mime query filetype "$files/$name")
  if [ "${type#!}" != "$type" ]; then
    [ "$got" != "${type#!}" ] || { echo "$name: $got"; status=1; }
  else
    [ "$got" = "$type" ] || { echo "$name: $got, not $type"; status=1; }
  fi
done << 'EOF'
game.z80      colours.z80                    application/x-zx-spectrum-z80
GAME.Z80      colours.z80                    application/x-zx-spectrum-z80
game.sna      \0\1\2\3                       application/x-zx-spectrum-sna
game.sp       SP\0\0                         application/x-zx-spectrum-sp
game.zx       \0\1\2\3                       application/x-zx-spectrum-zx
game.p        inverse.p                      application/x-zx81-p
GAME.P        inverse.p                      application/x-zx81-p
game.81       inverse.p                      application/x-zx81-p
game.p81      INVERS\xc5                     application/x-zx81-p81
game.tap      \023\0\0\0                     application/x-spectrum-tap
GAME.TAP      \023\0\0\0                     application/x-spectrum-tap
game.tzx      ZXTape!\x1a\1\024              application/x-spectrum-tzx
game.szx      ZXST\1\4\0\0                   application/x-spectrum-szx
inverse       inverse.p                      application/x-zx81-p
tape          ZXTape!\x1a\1\024              application/x-spectrum-tzx
state         ZXST\1\4\0\0                   application/x-spectrum-szx
game.80       \xff\0\0\0\0\0\0\0\x2d\x40\x2e\x40\x2e\x40\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x0a\xfe\x26\x76\x80   application/x-zx80-o
game.o        \xff\0\0\0\0\0\0\0\x2d\x40\x2e\x40\x2e\x40\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x0a\xfe\x26\x76\x80   application/x-object
main.o        \x7fELF\2\1\1\0\0\0\0\0\0\0\0\0\1\0\x3e\0   application/x-object
hello.p       program\x20hello;\nbegin\nend.\n  text/x-pascal
notes         10\x20PRINT\x20"HELLO"\n       text/plain
utf16         \0H\0e\0l\0l\0o\0\x20\0w\0o\0r\0l\0d\0\n   !application/x-zx81-p
EOF

default() { XDG_DATA_DIRS=$1 xdg-mime query default "$2"; }
for type in application/x-zx-spectrum-z80 application/x-zx-spectrum-sna \
    application/x-zx-spectrum-sp application/x-zx-spectrum-zx application/x-zx81-p \
    application/x-zx81-p81 application/x-spectrum-tap application/x-spectrum-tzx \
    application/x-spectrum-szx application/x-zx80-o; do
  got=$(default "$installed" "$type")
  [ "$got" = listorama.desktop ] || { echo "$type opens with '$got', not listorama.desktop"; status=1; }
done
for type in application/zip application/gzip application/x-bzip2 application/x-xz \
    application/x-7z-compressed application/x-object; do
  before=$(default "$system" "$type")
  after=$(default "$installed" "$type")
  [ "$after" = "$before" ] || { echo "$type opened with '$before', now with '$after'"; status=1; }
done
exit $status
