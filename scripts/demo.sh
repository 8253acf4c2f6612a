#!/usr/bin/env bash
# Installs the dependencies, builds, makes a demo installation and starts Pilotex on it.
#
#   scripts/demo.sh [--no-start] [DIR]
#
# DIR (default: demo/ in the project) receives the installed program folder (everything the
# package holds: both programs, the help document opis.doc, icons, desktop entries), with
# Pilotex.ini and the three databases of the demo (opened by the embedded engine, no server
# needed) and the demo catalogue folder dane/. With --no-start the folder is made and nothing
# is started. KOMPENDO_SKIP_BUILD=1 takes the build in BUILD_DIR as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

start=yes
target=
for arg in "$@"; do
    case $arg in
        --no-start) start=no ;;
        -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "Unknown option: $arg" >&2; exit 2 ;;
        *) target=$arg ;;
    esac
done
target=${target:-$root/demo}

if [[ -z ${KOMPENDO_SKIP_INSTALL:-} ]]; then
    "$root/scripts/install-deps.sh"
fi
if [[ -z ${KOMPENDO_SKIP_BUILD:-} ]]; then
    # Only what the demo installation needs; scripts/test.sh builds the rest.
    "$root/scripts/build.sh" demo_programs
fi
build_dir=${BUILD_DIR:-$root/build}

# A folder is only ever emptied when it is one of our demo installations.
if [[ -e $target ]]; then
    if [[ ! -e $target/.kompendo-demo ]]; then
        if [[ -n $(ls -A "$target") ]]; then
            echo "$target exists and is not a Kompendo demo installation; choose another folder." >&2
            exit 1
        fi
    else
        find "${target:?}" -mindepth 1 -maxdepth 1 ! -name .kompendo-demo -exec rm -rf {} +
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

# Everything the package installs, then the demo's configuration and databases in place of the
# delivered ones.
cmake --install "$build_dir" --prefix "$target" >/dev/null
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
bash "$root/db/create-databases.sh" --demo --force "$target"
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
