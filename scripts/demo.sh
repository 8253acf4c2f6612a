#!/usr/bin/env bash
# Installs the dependencies, builds, makes a demo installation and starts Pilotex on it.
#
#   scripts/demo.sh [--no-start] [DIR]
#
# DIR (default: demo/ in the project) receives both programs, Pilotex.ini, the three
# databases with demo data (opened by the embedded engine, no server needed) and the demo
# catalogue folder dane/. With --no-start the folder is made and nothing is started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

start=yes
target=
for arg in "$@"; do
    case $arg in
        --no-start) start=no ;;
        -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "Unknown option: $arg" >&2; exit 2 ;;
        *) target=$arg ;;
    esac
done
target=${target:-$root/demo}

if [[ -z ${KOMPENDO_SKIP_INSTALL:-} ]]; then
    "$root/scripts/install-deps.sh"
fi
# Only what the demo installation needs; scripts/test.sh builds the rest.
"$root/scripts/build.sh" demo_programs
bin_dir=${BUILD_DIR:-$root/build}/bin

# A folder is only ever emptied when it is one of our demo installations.
if [[ -e $target ]]; then
    if [[ ! -e $target/.kompendo-demo ]]; then
        if [[ -n $(ls -A "$target") ]]; then
            echo "$target exists and is not a Kompendo demo installation; choose another folder." >&2
            exit 1
        fi
    else
        rm -rf "${target:?}"/{db,dane,MyDocuments,pilot.gdb,Pilotex,libkompendo_webengine.so,libkompendo_fulltextengine.so,konfigurator,Pilotex.ini}
    fi
fi
mkdir -p "$target"
target=$(cd "$target" && pwd)
touch "$target/.kompendo-demo"

# The embedded engine keeps its lock files in /tmp/firebird, which only root and the group
# firebird may use. install-deps.sh adds the user to that group for later sessions; until
# then the demo's own processes keep their locks in a folder of the user's.
if [[ $(id -u) -ne 0 ]] && ! id -nG | tr ' ' '\n' | grep -qx firebird; then
    export FIREBIRD_LOCK=${XDG_RUNTIME_DIR:-/tmp}/kompendo-firebird-$(id -u)
    mkdir -p -m 0700 "$FIREBIRD_LOCK"
fi

install -m 0755 "$bin_dir/Pilotex" "$target/Pilotex"
# The web page's browser engine, loaded by Pilotex from its own folder when first shown.
install -m 0644 "$bin_dir/libkompendo_webengine.so" "$target/libkompendo_webengine.so"
# The full-text engine, loaded by Pilotex from its own folder when the index is first needed.
install -m 0644 "$bin_dir/libkompendo_fulltextengine.so" "$target/libkompendo_fulltextengine.so"
if [[ -x $bin_dir/konfigurator ]]; then
    install -m 0755 "$bin_dir/konfigurator" "$target/konfigurator"
fi
mkdir -p "$target/MyDocuments"
cat > "$target/Pilotex.ini" <<'INI'
; Demo installation: all three databases are opened by the embedded engine.
[document]
documents=${APP_DIR}
my_documents=${APP_DIR}MyDocuments
[database_docs]
embedded=yes
database=${APP_DIR}db/KOMPO.GDB
user=SYSDBA
[database_planner]
embedded=yes
database=${APP_DIR}db/TERMIN.GDB
user=SYSDBA
[database_register]
embedded=yes
database=${APP_DIR}pilot.gdb
user=SYSDBA
INI
bash "$root/db/create-databases.sh" --demo "$target"
echo "Demo installation ready in $target"

if [[ $start == yes ]]; then
    if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
        echo "No display to show Pilotex on; start it with: xvfb-run -a $target/Pilotex" >&2
        exit 1
    fi
    # The web engine's sandbox cannot run as root.
    if [[ $(id -u) -eq 0 ]]; then
        export QTWEBENGINE_DISABLE_SANDBOX=1
    fi
    cd "$target"
    exec "$target/Pilotex"
fi
