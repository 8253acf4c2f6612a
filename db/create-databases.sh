#!/bin/bash
# Creates the three delivered databases of an installation folder with isql-fb:
#   DIR/db/KOMPO.GDB   document database   (docs.sql)
#   DIR/db/TERMIN.GDB  planner database    (planner.sql)
#   DIR/pilot.gdb      register database   (register.sql)
# With --demo it also loads the demo data and writes the demo documents below DIR/dane.

set -euo pipefail
shopt -u patsub_replacement 2>/dev/null || true

SQL_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PAGE_SIZE=16384

usage() {
    cat <<EOF
Usage: $(basename "$0") [--server] [--demo] [--force] [--grant USER] DIR

  --server  create the databases through the Firebird server on localhost
            (user SYSDBA, password from KOMPENDO_SYSDBA_PASSWORD, default plonwiatr);
            the folders are given to the user firebird so the server can use them
  --demo    also load the demo data and write the demo documents below DIR/dane
  --force   replace database files that already exist
  --grant USER
            give the server user USER the rights the programs need in every database:
            reading, adding, changing and deleting rows of every table and using every
            generator (nothing else: no changes to the schema)
EOF
}

fail() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

server=0
demo=0
force=0
grantee=
dir=
while [ $# -gt 0 ]; do
    case "$1" in
        --server) server=1 ;;
        --demo) demo=1 ;;
        --force) force=1 ;;
        --grant) [ $# -ge 2 ] || { usage >&2; fail "--grant needs a user name"; }
                 grantee=$2; shift ;;
        -h|--help) usage; exit 0 ;;
        -*) usage >&2; fail "unknown option $1" ;;
        *) [ -z "$dir" ] || { usage >&2; fail "only one folder may be given"; }
           dir=$1 ;;
    esac
    shift
done
[ -n "$dir" ] || { usage >&2; fail "no installation folder given"; }
[[ -z $grantee || $grantee =~ ^[A-Za-z][A-Za-z0-9_]{0,30}$ ]] || fail "--grant: $grantee is not a plain user name"
command -v isql-fb >/dev/null || fail "isql-fb not found (package firebird3.0-utils)"

mkdir -p "$dir/db" || fail "cannot create $dir/db"
dir=$(cd "$dir" && pwd)

declare -A target=(
    [docs]="$dir/db/KOMPO.GDB"
    [planner]="$dir/db/TERMIN.GDB"
    [register]="$dir/pilot.gdb"
)
kinds=(docs planner register)

for kind in "${kinds[@]}"; do
    if [ -e "${target[$kind]}" ]; then
        [ "$force" = 1 ] || fail "${target[$kind]} already exists (use --force to replace it)"
    fi
done

if [ "$server" = 1 ]; then
    id firebird >/dev/null 2>&1 || fail "there is no user firebird on this machine"
    chown firebird:firebird "$dir" "$dir/db" || fail "cannot give $dir to the user firebird"
    chmod u+rwx,g+rwx "$dir" "$dir/db"
fi

# Files created by this run are removed again if a later step fails, so a retry
# does not need --force.
created=()
cleanup() {
    local status=$?
    if [ "$status" != 0 ]; then
        for file in "${created[@]}"; do rm -f "$file"; done
    fi
    exit "$status"
}
trap cleanup EXIT

# Doubles single quotes for an SQL string literal.
sql_quote() {
    printf "'%s'" "${1//\'/\'\'}"
}

# Substitutes the placeholders of the demo SQL.
demo_sql() {
    local text
    text=$(<"$1")
    text=${text//@APP_DIR@/${dir//\'/\'\'}/}
    for day in 1 2 3 4 5 6 7; do
        text=${text//@D$day@/${week_days[$day]}}
    done
    printf '%s\n' "$text"
}

# The demo week: this week's Monday to Sunday, as YYYY-MM-DD.
declare -a week_days
monday_offset=$(( $(date +%u) - 1 ))
for day in 1 2 3 4 5 6 7; do
    week_days[$day]=$(date -d "today - $monday_offset days + $((day - 1)) days" +%F)
done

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

# The isql-fb session reads everything, the password included, from its input:
# nothing secret appears on a command line.
create_database() {
    local kind=$1 file=$2 location credentials
    if [ "$server" = 1 ]; then
        location="localhost:$file"
        credentials="USER 'SYSDBA' PASSWORD $(sql_quote "${KOMPENDO_SYSDBA_PASSWORD:-plonwiatr}")"
    else
        location=$file
        credentials="USER 'SYSDBA'"
    fi
    rm -f "$file"
    created+=("$file")
    {
        echo "SET NAMES UTF8;"
        echo "SET SQL DIALECT 3;"
        echo "SET BAIL ON;"
        echo "CREATE DATABASE $(sql_quote "$location") $credentials PAGE_SIZE $PAGE_SIZE DEFAULT CHARACTER SET UTF8;"
        # One transaction per schema file instead of one per statement: far fewer
        # synchronous writes.
        echo "SET AUTODDL OFF;"
        echo "INPUT $(sql_quote "$SQL_DIR/$kind.sql");"
        # Tables added after the first release; upgrade-databases.sh adds them to older databases.
        for upgrade in "$SQL_DIR"/upgrades/"$kind"-*.sql; do
            if [ -e "$upgrade" ]; then echo "COMMIT; INPUT $(sql_quote "$upgrade");"; fi
        done
        if [ "$demo" = 1 ]; then
            demo_sql "$SQL_DIR/demo/$kind.sql"
        fi
        echo "COMMIT;"
        if [ -n "$grantee" ]; then
            grant_sql "$grantee"
        fi
    } | isql-fb -q -b -ch UTF8 || fail "creating $file failed"
    [ -f "$file" ] || fail "creating $file failed: isql-fb made no file"
}

for kind in "${kinds[@]}"; do
    create_database "$kind" "${target[$kind]}"
done

if [ "$demo" = 1 ]; then
    cp -R "$SQL_DIR/demo/dane" "$dir/" || fail "cannot write the demo documents into $dir/dane"
fi

if [ "$demo" = 1 ]; then
    echo "Created ${target[docs]}, ${target[planner]} and ${target[register]} with the demo data."
else
    echo "Created ${target[docs]}, ${target[planner]} and ${target[register]}."
fi
