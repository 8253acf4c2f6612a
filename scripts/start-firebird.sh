#!/usr/bin/env bash
# For development and the tests only, never on a production server: it stops the machine's
# Firebird service and sets SYSDBA's password. Production servers are set up with
# kompendo-server-setup (db/kompendo-server-setup), which does neither.
# Starts the local Firebird server with the SYSDBA password the tests and the register
# connection use (KOMPENDO_SYSDBA_PASSWORD, by default the build's RegisterDbPassword default).
# With KOMPENDO_DB_USER_PASSWORD set it also makes the programs' own server user
# (KOMPENDO_DB_USER, default KOMPENDO) with that password; db/create-databases.sh --grant gives
# it its rights in the databases, and konfigurator writes it into Pilotex.ini.
set -euo pipefail

if [[ $(id -u) -ne 0 ]]; then
    exec sudo --preserve-env=KOMPENDO_SYSDBA_PASSWORD,KOMPENDO_DB_USER,KOMPENDO_DB_USER_PASSWORD "$0" "$@"
fi

sysdba_password=${KOMPENDO_SYSDBA_PASSWORD:-plonwiatr}
security_db=/var/lib/firebird/3.0/system/security3.fdb
db_user=${KOMPENDO_DB_USER:-KOMPENDO}
[[ $db_user =~ ^[A-Za-z][A-Za-z0-9_]{0,30}$ ]] || { echo "KOMPENDO_DB_USER is not a plain user name" >&2; exit 1; }

# The password is set with the server stopped, so that a server installed earlier with
# another password gets ours too.
service firebird3.0 stop >/dev/null 2>&1 || true
sleep 1
{
    printf "create or alter user SYSDBA password '%s';\n" "${sysdba_password//\'/\'\'}"
    if [[ -n ${KOMPENDO_DB_USER_PASSWORD:-} ]]; then
        printf "create or alter user %s password '%s';\n" "$db_user" "${KOMPENDO_DB_USER_PASSWORD//\'/\'\'}"
    fi
    printf "commit;\n"
} | isql-fb -q -user SYSDBA "$security_db" >/dev/null
chown firebird:firebird "$security_db"
chmod 0660 "$security_db"
service firebird3.0 start >/dev/null

for _ in $(seq 1 50); do
    if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
        echo "Firebird server is listening on 127.0.0.1:3050"
        exit 0
    fi
    sleep 0.2
done
echo "Firebird server did not start" >&2
exit 1
