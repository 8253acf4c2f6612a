#!/usr/bin/env bash
# Backs up the three Kompendo databases with gbak, never by copying the live files.
#
#   scripts/backup-databases.sh [--server HOST] INSTALLATION_DIR BACKUP_DIR
#
# INSTALLATION_DIR holds db/KOMPO.GDB, db/TERMIN.GDB and pilot.gdb. Without --server the files
# are opened by the embedded engine, which needs every Pilotex using them to be closed; with
# --server they are read through the Firebird server on HOST (port 3050), while Pilotex runs.
# The user and password come from ISC_USER and ISC_PASSWORD (defaults: SYSDBA and
# KOMPENDO_SYSDBA_PASSWORD, else the build default); they never appear on a command line.
# Each database gives BACKUP_DIR/<name>-<date>-<time>.fbk, a consistent snapshot of what was
# committed when its backup began. To restore one, with Pilotex closed:
#   gbak -c BACKUP_DIR/pilot-....fbk /path/pilot-restored.gdb   then put it in place of the old file.
set -euo pipefail

server=
while [[ $# -gt 0 ]]; do
    case $1 in
        --server) server=${2:?--server needs a host}; shift 2 ;;
        -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "Unknown option: $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
if [[ $# -ne 2 ]]; then
    echo "Usage: $0 [--server HOST] INSTALLATION_DIR BACKUP_DIR" >&2
    exit 2
fi
installation=$(cd "$1" && pwd)
backups=$2
mkdir -p "$backups"

export ISC_USER=${ISC_USER:-SYSDBA}
export ISC_PASSWORD=${ISC_PASSWORD:-${KOMPENDO_SYSDBA_PASSWORD:-plonwiatr}}
stamp=$(date +%Y%m%d-%H%M%S)
failed=0
for file in db/KOMPO.GDB db/TERMIN.GDB pilot.gdb; do
    source_path=$installation/$file
    [[ -n $server ]] && source_path=$server:$source_path
    name=$(basename "$file" | sed 's/\.[^.]*$//')
    target=$backups/$name-$stamp.fbk
    # -g: no garbage collection while reading, so a backup does not slow the users down.
    if gbak -b -g "$source_path" "$target"; then
        echo "$target"
    else
        echo "Backup of $source_path failed" >&2
        rm -f "$target"
        failed=1
    fi
done
exit $failed
