#!/usr/bin/env bash
# Checks what a finished build installs: the tree of `cmake --install`, and the Debian package of
# `cpack` with its control fields, its postinst and what lintian says of it.
#   scripts/check-install.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

app_id=io.github.zeltra.editor
programs=(zeltra zeltra-cli zeltra-sim zeltra-agent)
icon_sizes=(48x48 64x64 128x128 256x256)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

fail() {
  echo "check-install: $*" >&2
  exit 1
}
[ -n "$version" ] || fail "$build is not a configured build"

# WIDTHxHEIGHT of a PNG file, read from its header.
png_size() {
  local header
  header=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
  echo "$((16#${header:0:8}))x$((16#${header:8:8}))"
}

# check_tree ROOT: the installation under ROOT/usr. Every file in its place, the icons of their
# sizes, the desktop entry and the AppStream file valid and pointing at what is installed, a manual
# page for each program, the changelog of this version.
check_tree() {
  local root=$1 usr=$1/usr file size
  for file in "${programs[@]}"; do
    [ -x "$usr/bin/$file" ] || fail "$root: no program bin/$file"
    check_manual "$usr/share/man/man1/$file.1.gz"
  done
  for file in lib/udev/rules.d/70-zeltra.rules share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
    share/doc/zeltra/README.md share/doc/zeltra/copyright share/bash-completion/completions/zeltra-cli \
    lib/systemd/system/zeltra-agent@.service lib/sysusers.d/zeltra-agent.conf; do
    [ -f "$usr/$file" ] || fail "$root: no $file"
  done
  [ "$(zcat "$usr/share/doc/zeltra/changelog.gz" | head -n1)" = "zeltra ($version) unstable; urgency=medium" ] ||
    fail "$root: the changelog's top entry is not of version $version"
  for size in "${icon_sizes[@]}"; do
    file=$usr/share/icons/hicolor/$size/apps/zeltra.png
    [ -f "$file" ] || fail "$root: no icon of $size"
    [ "$(png_size "$file")" = "$size" ] || fail "$file is $(png_size "$file")"
  done
  local desktop=$usr/share/applications/$app_id.desktop
  desktop-file-validate "$desktop"
  grep -qx 'Exec=zeltra --home-folder' "$desktop" || fail "the launcher does not start zeltra in its own folder"
  grep -qx 'Icon=zeltra' "$desktop" || fail "the launcher's icon is not zeltra"
  appstreamcli validate-tree --no-net "$root" > "$scratch/appstream.log" || fail "AppStream: $(cat "$scratch/appstream.log")"
}

# check_manual PAGE: a compressed manual page with the hand-written sections, that man shows without
# a warning.
check_manual() {
  local section text
  [ -f "$1" ] || fail "no manual page $1"
  text=$(MANWIDTH=100 man --warnings -l "$1" 2> "$scratch/man.log") || fail "man $1: $(cat "$scratch/man.log")"
  [ ! -s "$scratch/man.log" ] || fail "man $1: $(cat "$scratch/man.log")"
  for section in NAME SYNOPSIS DESCRIPTION FILES 'EXIT STATUS' EXAMPLES; do
    grep -qx "$section" <<< "$text" || fail "$1 has no section $section"
  done
}

# check_cli_manual ROOT: the command-line tool's manual page shows every command its help lists.
check_cli_manual() {
  local command text
  text=$(MANWIDTH=200 man -l "$1/usr/share/man/man1/zeltra-cli.1.gz")
  for command in $("$1/usr/bin/zeltra-cli" --help | sed -n '/^commands:$/,/^[^ ]/ s/^  \([a-z][a-z-]*\).*/\1/p'); do
    grep -Eq "^ {7}$command( |$)" <<< "$text" || fail "the manual page of zeltra-cli does not show the command $command"
  done
}

# check_lintian PACKAGE: lintian finds no error and no warning. Run as root (CI, containers) it says
# "running with root privileges is not recommended!" on stderr: a message of its own, not a tag, and
# the only line left out.
check_lintian() {
  local status=0
  lintian --fail-on error,warning "$1" > "$scratch/lintian.log" 2>&1 || status=$?
  grep -vx 'running with root privileges is not recommended!' "$scratch/lintian.log" > "$scratch/lintian-findings.log" || true
  [ "$status" -eq 0 ] && [ ! -s "$scratch/lintian-findings.log" ] || fail "lintian (exit $status):
$(cat "$scratch/lintian-findings.log")"
}

# check_versions ROOT: the installed programs print their name and the build's version.
check_versions() {
  local program said
  for program in "${programs[@]}"; do
    said=$(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch "$1/usr/bin/$program" --version)
    [ "$said" = "$program $version" ] || fail "$program --version says \"$said\", not $version"
  done
}

# check_postinst FILE: it reloads the udev rules, and never fails the installation, whether udevadm
# is missing (a container) or fails.
check_postinst() {
  local postinst=$1 bin=$scratch/bin
  [ -x "$postinst" ] || fail "no executable postinst"
  mkdir -p "$bin/without" "$bin/failing"
  printf '#!/bin/sh\necho "$*" >> %s/udevadm-calls\nexit 1\n' "$scratch" > "$bin/failing/udevadm"
  chmod +x "$bin/failing/udevadm"
  PATH=$bin/without /bin/sh "$postinst" configure || fail "postinst fails without udevadm"
  PATH=$bin/failing /bin/sh "$postinst" configure || fail "postinst fails when udevadm fails"
  grep -qx 'control --reload-rules' "$scratch/udevadm-calls" || fail "postinst does not reload the udev rules"
}

cmake --install "$build" --prefix "$scratch/install/usr" > /dev/null
check_tree "$scratch/install"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" > "$scratch/cpack.log" 2>&1 || fail "cpack: $(cat "$scratch/cpack.log")"
package=$scratch/package/zeltra_${version}_amd64.deb
[ -f "$package" ] || fail "no package $(basename "$package"), but: $(ls "$scratch/package")"
[ "$(dpkg-deb --field "$package" Package)" = zeltra ] || fail "the package is not named zeltra"
[ "$(dpkg-deb --field "$package" Version)" = "$version" ] || fail "the package is not of version $version"
[ -n "$(dpkg-deb --field "$package" Maintainer)" ] || fail "the package has no maintainer"
depends=$(dpkg-deb --field "$package" Depends)
for dependency in libqt6widgets6 libqt6gui6 libqt6core6 libhidapi-hidraw0 libcurl4 libmosquitto1 fonts-wqy-microhei fonts-dejavu-core; do
  [[ ", $depends," == *", $dependency"[\ ,]* ]] || fail "the package does not depend on $dependency: $depends"
done
[ "$(dpkg-deb --field "$package" Recommends)" = qt6-wayland ] || fail "the package does not recommend qt6-wayland"
check_lintian "$package"
dpkg-deb -x "$package" "$scratch/root"
check_tree "$scratch/root"
check_versions "$scratch/root"
check_cli_manual "$scratch/root"
dpkg-deb -e "$package" "$scratch/control"
check_postinst "$scratch/control/postinst"
echo "check-install: $(basename "$package") and the installed tree are complete"
