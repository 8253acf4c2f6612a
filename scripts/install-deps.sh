#!/usr/bin/env bash
# Installs everything Kompendo needs to build, run and test, from Debian 12 packages.
set -euo pipefail

if [[ $(id -u) -ne 0 ]]; then
    exec sudo --preserve-env=KOMPENDO_SYSDBA_PASSWORD "$0" "$@"
fi

sysdba_password=${KOMPENDO_SYSDBA_PASSWORD:-plonwiatr}
export DEBIAN_FRONTEND=noninteractive

echo "firebird3.0-server shared/firebird/sysdba_password/first_install password ${sysdba_password}" | debconf-set-selections
apt-get update -qq
apt-get install -y -qq \
    build-essential cmake ninja-build pkg-config \
    qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase qt6-translations-l10n qt6-webengine-dev qt6-svg-dev \
    libgl-dev libvulkan-dev \
    libfbclient2 firebird-dev firebird3.0-server firebird3.0-server-core firebird3.0-utils \
    libcrypto++-dev libcanberra-dev libglib2.0-dev shared-mime-info python3 desktop-file-utils \
    xvfb xauth openbox x11-utils imagemagick fonts-dejavu-core fonts-liberation2 adwaita-icon-theme poppler-utils \
    xdotool \
    libxapian-dev libhunspell-dev hunspell-pl libpoppler-cpp-dev libzip-dev libxml2-dev catdoc antiword \
    libical-dev libcsv-dev libebook-contacts1.2-dev \
    python3-icalendar python3-vobject python3-odf \
    >/dev/null

# Users run Pilotex with the embedded engine, whose lock files only the group firebird may use.
if [[ -n ${SUDO_USER:-} && $SUDO_USER != root ]]; then
    usermod -a -G firebird "$SUDO_USER"
fi
