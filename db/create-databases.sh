#!/bin/bash
# Creates the three delivered databases of an installation folder with isql-fb:
#   DIR/db/KOMPO.GDB   document database   (docs.sql)
#   DIR/db/TERMIN.GDB  planner database    (planner.sql)
#   DIR/pilot.gdb      register database   (register.sql)
# With --demo it also loads the demo data and writes the demo documents below DIR/dane; with
# --from it fills them with the rows of another installation's embedded databases instead.

set -euo pipefail
shopt -u patsub_replacement 2>/dev/null || true

SQL_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PAGE_SIZE=16384

usage() {
    cat <<EOF
Usage: $(basename "$0") [--server] [--port PORT] [--demo] [--from SOURCE] [--force] [--grant USER] DIR

  --server  create the databases through the Firebird server on localhost
            (user SYSDBA, password from KOMPENDO_SYSDBA_PASSWORD, default plonwiatr);
            the folders are given to the user firebird so the server can use them
  --port PORT
            the server's port (default 3050)
  --demo    also load the demo data and write the demo documents below DIR/dane
  --from SOURCE
            copy the databases of the installation folder SOURCE (db/KOMPO.GDB,
            db/TERMIN.GDB, pilot.gdb, opened by the embedded engine) with gbak instead
            of creating them empty: every row, key and generator value comes along;
            every Pilotex using SOURCE must be closed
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
port=
source_dir=
demo=0
force=0
grantee=
dir=
while [ $# -gt 0 ]; do
    case "$1" in
        --server) server=1 ;;
        --port) [ $# -ge 2 ] || { usage >&2; fail "--port needs a port number"; }
                port=$2; shift ;;
        --from) [ $# -ge 2 ] || { usage >&2; fail "--from needs an installation folder"; }
                source_dir=$2; shift ;;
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
[[ -z $port || $port =~ ^[0-9]{1,5}$ ]] || fail "--port: $port is not a port number"
[[ -z $port || $server = 1 ]] || fail "--port is for --server only"
[[ -z $source_dir || $demo = 0 ]] || fail "--from and --demo cannot be given together"
command -v isql-fb >/dev/null || fail "isql-fb not found (package firebird3.0-utils)"
if [ -n "$source_dir" ]; then
    command -v gbak >/dev/null || fail "gbak not found (package firebird3.0-utils)"
    source_dir=$(cd "$source_dir" 2>/dev/null && pwd) || fail "--from: no folder $source_dir"
fi

mkdir -p "$dir/db" || fail "cannot create $dir/db"
dir=$(cd "$dir" && pwd)

declare -A target=(
    [docs]="$dir/db/KOMPO.GDB"
    [planner]="$dir/db/TERMIN.GDB"
    [register]="$dir/pilot.gdb"
)
kinds=(docs planner register)
declare -A source_file=(
    [docs]="$source_dir/db/KOMPO.GDB"
    [planner]="$source_dir/db/TERMIN.GDB"
    [register]="$source_dir/pilot.gdb"
)
if [ -n "$source_dir" ]; then
    for kind in "${kinds[@]}"; do
        [ -f "${source_file[$kind]}" ] || fail "--from: ${source_file[$kind]} does not exist"
        [ "${source_file[$kind]}" != "${target[$kind]}" ] || fail "--from: the source and the target are the same files"
    done
fi
sysdba_password=${KOMPENDO_SYSDBA_PASSWORD:-plonwiatr}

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

# Where isql-fb and gbak find a database: through the server, or the file itself.
location_of() {
    if [ "$server" = 1 ]; then
        printf '%s' "localhost${port:+/$port}:$1"
    else
        printf '%s' "$1"
    fi
}

# Copies an embedded database into a new one: gbak reads the source file with the embedded
# engine (it fails while another program has the file open) and restores it through the server.
# A restore keeps every row, the keys and the generators' values. The password reaches gbak and
# isql-fb through their environment, never on a command line.
copy_database() {
    local kind=$1 file=$2 location
    location=$(location_of "$file")
    rm -f "$file"
    created+=("$file")
    ISC_USER=SYSDBA ISC_PASSWORD=$sysdba_password gbak -b -g "${source_file[$kind]}" stdout |
        ISC_USER=SYSDBA ISC_PASSWORD=$sysdba_password gbak -c stdin "$location" ||
        fail "copying ${source_file[$kind]} into $file failed (is a Pilotex still using it?)"
    # The source may come from an earlier version: the copy gets what later versions added
    # (the steps are safe to run on a database that already has it).
    local step
    for step in "$SQL_DIR/upgrade/$kind"/*.sql; do
        [ -f "$step" ] || continue
        {
            echo "SET NAMES UTF8;"
            echo "SET BAIL ON;"
            echo "SET AUTODDL ON;"
            echo "INPUT $(sql_quote "$step");"
            echo "COMMIT;"
        } | ISC_USER=SYSDBA ISC_PASSWORD=$sysdba_password isql-fb -q -b -ch UTF8 "$location" ||
            fail "bringing $file up to date ($(basename "$step")) failed"
    done
    if [ -n "$grantee" ]; then
        grant_sql "$grantee" | ISC_USER=SYSDBA ISC_PASSWORD=$sysdba_password isql-fb -q -b -ch UTF8 "$location" ||
            fail "giving $grantee its rights in $file failed"
    fi
}

# The isql-fb session reads everything, the password included, from its input:
# nothing secret appears on a command line.
create_database() {
    local kind=$1 file=$2 location credentials
    location=$(location_of "$file")
    if [ "$server" = 1 ]; then
        credentials="USER 'SYSDBA' PASSWORD $(sql_quote "$sysdba_password")"
    else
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
    if [ -n "$source_dir" ]; then
        copy_database "$kind" "${target[$kind]}"
    else
        create_database "$kind" "${target[$kind]}"
    fi
done

if [ "$demo" = 1 ]; then
    cp -R "$SQL_DIR/demo/dane" "$dir/" || fail "cannot write the demo documents into $dir/dane"
fi

if [ "$demo" = 1 ]; then
    echo "Created ${target[docs]}, ${target[planner]} and ${target[register]} with the demo data."
elif [ -n "$source_dir" ]; then
    echo "Created ${target[docs]}, ${target[planner]} and ${target[register]} with the rows of $source_dir."
else
    echo "Created ${target[docs]}, ${target[planner]} and ${target[register]}."
fi
