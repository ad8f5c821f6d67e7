#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need. Run as root; skips what is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libhidapi-dev
  libcurl4-openssl-dev libssl-dev
  nlohmann-json3-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  fonts-wqy-microhei fonts-dejavu-core
  xvfb xauth libxtst6
  desktop-file-utils appstream
  help2man man-db lintian bash-completion qt6-wayland
  ccache lld
  libmosquitto-dev mosquitto mosquitto-clients openssl
  nlohmann-json3-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

# The tests start brokers of their own; the system's broker that the package starts is not wanted.
if [ -d /run/systemd/system ]; then
  "${sudo_cmd[@]}" systemctl disable --now mosquitto.service 2>/dev/null || true
elif [ -x /etc/init.d/mosquitto ]; then
  "${sudo_cmd[@]}" /etc/init.d/mosquitto stop 2>/dev/null || true
  "${sudo_cmd[@]}" update-rc.d mosquitto disable 2>/dev/null || true
fi
