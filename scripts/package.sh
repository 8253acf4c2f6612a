#!/usr/bin/env bash
# Builds the Debian package of Kompendo (kompendo_VERSION_ARCH.deb) into BUILD_DIR (default:
# build-package/ in the project). The package installs into /opt/kompendo and adds the desktop
# entries and icons of Pilotex ("Kompendo") and the configurator to /usr/share, the machine-wide
# configuration /etc/kompendo/Pilotex.ini (a conffile) and /usr/sbin/kompendo-server-setup.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$root/build-package}
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_INSTALL_PREFIX=/opt/kompendo -DKOMPENDO_DESKTOP_PREFIX=/usr/share -DKOMPENDO_SYSTEM_PACKAGE=ON \
      -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target Pilotex konfigurator kompendo_webengine kompendo_fulltextengine delivered_databases help_document
(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/kompendo_*.deb
