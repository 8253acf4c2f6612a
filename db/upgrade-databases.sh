#!/bin/bash
# Brings the three Kompendo databases of an installation made by an earlier version up to date,
# keeping every row: each database is first backed up with gbak, then the upgrade steps of its
# kind are run in the order of their names:
#
#   upgrade/docs/NNN-name.sql       document database   DIR/db/KOMPO.GDB
#   upgrade/planner/NNN-name.sql    planner database    DIR/db/TERMIN.GDB
#   upgrade/register/NNN-name.sql   register database   DIR/pilot.gdb
#
# (the folder upgrade/ beside this script). Every step is written so that running it again
# changes nothing, so the script may be run on a database that is already up to date.
# A step that fails stops the script; the steps before it stay done, and the backup made
# at the start holds the database as it was.

set -euo pipefail
shopt -u patsub_replacement 2>/dev/null || true

export LC_COLLATE=C
SCRIPT_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

usage() {
    cat <<EOF
Usage: $(basename "$0") [--server HOST[/PORT]] [--backup-dir DIR] [--steps DIR]
                        [--docs FILE] [--planner FILE] [--register FILE]
                        [--only docs|planner|register] [--grant USER] [INSTALLATION_DIR]

  INSTALLATION_DIR  the folder holding db/KOMPO.GDB, db/TERMIN.GDB and pilot.gdb
                    (with --server: the folder as the server sees it)
  --server HOST     upgrade through the Firebird server on HOST (port 3050, or HOST/PORT);
                    Pilotex may keep running, and desktops started afterwards use what the
                    upgrade added. Without --server the files are opened by the embedded
                    engine, which needs every program using them to be closed.
  --docs, --planner, --register FILE
                    the database of that kind, where it is not in the installation folder
  --only KIND       upgrade only that database (may be given more than once)
  --backup-dir DIR  where the gbak backups go (default: DIR/backup, or ./backup)
  --steps DIR       the folder of upgrade steps (default: upgrade/ beside this script)
  --grant USER      give the programs' own server user USER the rights on rows and
                    generators of every table again, tables that the steps added included

The user and password come from ISC_USER and ISC_PASSWORD (defaults: SYSDBA and
KOMPENDO_SYSDBA_PASSWORD, else plonwiatr); they never appear on a command line.
EOF
}

fail() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

server=
backups=
steps_dir=$SCRIPT_DIR/upgrade
grantee=
installation=
only=()
declare -A given=()
while [ $# -gt 0 ]; do
    case "$1" in
        --server) [ $# -ge 2 ] || fail "--server needs a host"; server=$2; shift ;;
        --backup-dir) [ $# -ge 2 ] || fail "--backup-dir needs a folder"; backups=$2; shift ;;
        --steps) [ $# -ge 2 ] || fail "--steps needs a folder"; steps_dir=$2; shift ;;
        --docs|--planner|--register)
            [ $# -ge 2 ] || fail "$1 needs a database file"; given[${1#--}]=$2; shift ;;
        --only)
            [ $# -ge 2 ] || fail "--only needs docs, planner or register"
            [[ $2 =~ ^(docs|planner|register)$ ]] || fail "--only: $2 is not docs, planner or register"
            only+=("$2"); shift ;;
        --grant) [ $# -ge 2 ] || fail "--grant needs a user name"; grantee=$2; shift ;;
        -h|--help) usage; exit 0 ;;
        -*) usage >&2; fail "unknown option $1" ;;
        *) [ -z "$installation" ] || fail "only one installation folder may be given"
           installation=$1 ;;
    esac
    shift
done
[[ -z $grantee || $grantee =~ ^[A-Za-z][A-Za-z0-9_]{0,30}$ ]] || fail "--grant: $grantee is not a plain user name"
[[ -z $server || $server =~ ^[A-Za-z0-9._:-]+(/[0-9]+)?$ ]] || fail "--server: $server is not a host name"
command -v isql-fb >/dev/null || fail "isql-fb not found (package firebird3.0-utils)"
command -v gbak >/dev/null || fail "gbak not found (package firebird3.0-utils)"
[ -d "$steps_dir" ] || fail "no upgrade steps in $steps_dir"

kinds=(docs planner register)
[ ${#only[@]} -eq 0 ] || kinds=("${only[@]}")
declare -A relative=([docs]=db/KOMPO.GDB [planner]=db/TERMIN.GDB [register]=pilot.gdb)
declare -A database=()
for kind in "${kinds[@]}"; do
    if [ -n "${given[$kind]:-}" ]; then
        database[$kind]=${given[$kind]}
    elif [ -n "$installation" ]; then
        database[$kind]=${installation%/}/${relative[$kind]}
    else
        usage >&2
        fail "no installation folder and no --$kind file given"
    fi
    # Embedded files must be there; the server checks its own paths.
    if [ -z "$server" ] && [ ! -f "${database[$kind]}" ]; then
        fail "${database[$kind]} does not exist"
    fi
done

if [ -z "$backups" ]; then
    if [ -z "$server" ] && [ -n "$installation" ]; then backups=${installation%/}/backup; else backups=./backup; fi
fi
mkdir -p "$backups" || fail "cannot create the backup folder $backups"

export ISC_USER=${ISC_USER:-SYSDBA}
export ISC_PASSWORD=${ISC_PASSWORD:-${KOMPENDO_SYSDBA_PASSWORD:-plonwiatr}}

# Doubles single quotes for an SQL string literal.
sql_quote() {
    printf "'%s'" "${1//\'/\'\'}"
}

location() {
    if [ -n "$server" ]; then printf '%s:%s' "$server" "$1"; else printf '%s' "$1"; fi
}

# The rights of the programs' own server user: rows of every table and every generator.
grant_sql() {
    local user=${1^^}
    cat <<SQL
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE name VARCHAR(63);
BEGIN
    FOR SELECT TRIM(RDB\$RELATION_NAME) FROM RDB\$RELATIONS
        WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 AND RDB\$VIEW_BLR IS NULL INTO :name DO
        EXECUTE STATEMENT 'GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE "' || name || '" TO USER $user';
    FOR SELECT TRIM(RDB\$GENERATOR_NAME) FROM RDB\$GENERATORS
        WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 INTO :name DO
        EXECUTE STATEMENT 'GRANT USAGE ON SEQUENCE "' || name || '" TO USER $user';
END^
SET TERM ; ^
COMMIT;
SQL
}

# gbak reads a consistent snapshot of what was committed, while programs keep working through a
# server; -g leaves garbage collection alone so the backup does not slow the users down.
backup() {
    local kind=$1 name target
    name=$(basename "${database[$kind]}" | sed 's/\.[^.]*$//')
    target=$backups/$name-before-upgrade-$(date +%Y%m%d-%H%M%S)
    # A second run within the same second keeps the first backup.
    local n=1 base=$target
    target=$base.fbk
    while [ -e "$target" ]; do n=$((n + 1)); target=$base-$n.fbk; done
    if ! gbak -b -g "$(location "${database[$kind]}")" "$target"; then
        rm -f "$target"
        fail "the backup of ${database[$kind]} failed: nothing was changed"
    fi
    echo "Backed up ${database[$kind]} to $target"
}

# One isql-fb session per step, reading everything (the password included) from its input.
run_step() {
    local kind=$1 step=$2
    {
        echo "SET NAMES UTF8;"
        echo "SET SQL DIALECT 3;"
        echo "SET BAIL ON;"
        echo "CONNECT $(sql_quote "$(location "${database[$kind]}")") USER $(sql_quote "$ISC_USER") PASSWORD $(sql_quote "$ISC_PASSWORD");"
        echo "SET AUTODDL ON;"
        echo "INPUT $(sql_quote "$step");"
        echo "COMMIT;"
    } | isql-fb -q -b -ch UTF8 || fail "step $(basename "$step") failed on ${database[$kind]}; the backup is in $backups"
    echo "  $(basename "$step"): done"
}

grant() {
    local kind=$1
    {
        echo "SET BAIL ON;"
        echo "CONNECT $(sql_quote "$(location "${database[$kind]}")") USER $(sql_quote "$ISC_USER") PASSWORD $(sql_quote "$ISC_PASSWORD");"
        grant_sql "$grantee"
    } | isql-fb -q -b -ch UTF8 || fail "giving $grantee its rights on ${database[$kind]} failed"
    echo "  rights of ${grantee^^}: given"
}

for kind in "${kinds[@]}"; do
    backup "$kind"
done
for kind in "${kinds[@]}"; do
    echo "Upgrading ${database[$kind]} ($kind)"
    shopt -s nullglob
    steps=("$steps_dir/$kind"/*.sql)
    shopt -u nullglob
    [ ${#steps[@]} -gt 0 ] || echo "  no steps for this database"
    # The glob sorts by name: NNN- prefixes give the order.
    for step in "${steps[@]}"; do
        run_step "$kind" "$step"
    done
    [ -z "$grantee" ] || grant "$kind"
done
echo "Upgrade finished."
