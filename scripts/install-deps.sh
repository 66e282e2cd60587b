#!/usr/bin/env bash
# Installs every package the build, the tests and the demo need (Debian 12). Idempotent.
set -euo pipefail
PKGS=(
  g++ cmake make pkg-config
  libtinyxml-dev libjpeg-dev libgif-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libx11-dev libxcb1-dev libxcb-randr0-dev libxrandr-dev libcanberra-dev
  fonts-liberation2 fonts-dejavu-core
  libgtest-dev libbenchmark-dev qt6-declarative-dev
  xvfb xauth x11-apps x11-utils openbox xdotool
  dovecot-pop3d desktop-file-utils xdg-utils
  clang-14 libclang-rt-14-dev
  imagemagick libjpeg-turbo-progs
  xwallpaper time xautolock
  dbus-daemon x11-xserver-utils libglib2.0-bin
  at-spi2-core python3-pyatspi dbus-x11
  dconf-gsettings-backend gsettings-desktop-schemas cinnamon-desktop-data mate-desktop-common
  xfconf xfdesktop4 pcmanfm pcmanfm-qt
  weston xwayland qt6-wayland
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
