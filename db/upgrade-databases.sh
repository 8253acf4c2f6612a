#!/bin/bash
# Brings the databases of an installation folder made by an earlier create-databases.sh up to the
# current schema: adds the tables of db/upgrades/ that a database does not have yet (the recurring
# events' rules in the planner database). Tables and rows already there are left as they are, so it
# may be run again. The programs never change a schema themselves.
#   DIR/db/TERMIN.GDB  planner database

set -euo pipefail

SQL_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

usage() {
    cat <<USAGE
Usage: $(basename "$0") [--server] [--grant USER] DIR

  --server  upgrade the databases through the Firebird server on localhost
            (user SYSDBA, password from KOMPENDO_SYSDBA_PASSWORD, default plonwiatr)
  --grant USER
            give the server user USER the rights the programs need on the tables added
            (reading, adding, changing and deleting rows)
The databases must not be in use while they are upgraded.
USAGE
}

fail() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

server=0
grantee=
dir=
while [ $# -gt 0 ]; do
    case "$1" in
        --server) server=1 ;;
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
dir=$(cd "$dir" && pwd) || fail "no folder $dir"

sql_quote() {
    printf "'%s'" "${1//\'/\'\'}"
}

upgrade_database() {
    local kind=$1 file=$2 location credentials
    [ -f "$file" ] || fail "$file does not exist"
    if [ "$server" = 1 ]; then
        location="localhost:$file"
        credentials="USER 'SYSDBA' PASSWORD $(sql_quote "${KOMPENDO_SYSDBA_PASSWORD:-plonwiatr}")"
    else
        location=$file
        credentials="USER 'SYSDBA'"
    fi
    # The password travels in the session's input, never on a command line.
    {
        echo "SET NAMES UTF8;"
        echo "SET BAIL ON;"
        echo "CONNECT $(sql_quote "$location") $credentials;"
        for upgrade in "$SQL_DIR"/upgrades/"$kind"-*.sql; do
            if [ -e "$upgrade" ]; then echo "INPUT $(sql_quote "$upgrade");"; fi
        done
        echo "COMMIT;"
        if [ -n "$grantee" ]; then
            echo "GRANT SELECT, INSERT, UPDATE, DELETE ON TABLE PLAN_RECURRENCE TO USER ${grantee^^};"
            echo "COMMIT;"
        fi
    } | isql-fb -q -b -ch UTF8 || fail "upgrading $file failed"
}

upgrade_database planner "$dir/db/TERMIN.GDB"
echo "Upgraded $dir/db/TERMIN.GDB."
