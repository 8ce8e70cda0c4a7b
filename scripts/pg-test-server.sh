#!/usr/bin/env bash
# Sourced by test.sh: starts a throw-away PostgreSQL server on loopback as an
# unprivileged user and exports BW_TEST_PG for the tests. Leaves BW_TEST_PG
# unset (the tests then say why they skip) when no server can be started.
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$pg_bin" ]; then
    echo "pg-test-server: PostgreSQL is not installed" >&2
    return 0 2>/dev/null || exit 0
fi
pg_user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    pg_user=bwtest
    id -u "$pg_user" >/dev/null 2>&1 || useradd --system --no-create-home "$pg_user"
fi
pg_dir=$(mktemp -d /tmp/bw-pg.XXXXXX)
chown "$pg_user" "$pg_dir"
pg_port=${BW_TEST_PG_PORT:-55432}
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u "$pg_user" -- "$@"; else "$@"; fi; }
if as_pg "$pg_bin/initdb" -D "$pg_dir/data" -A trust -U bw >/dev/null \
    && as_pg "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/log" -w \
        -o "-k $pg_dir -h 127.0.0.1 -p $pg_port" start >/dev/null; then
    export BW_TEST_PG="host=127.0.0.1 port=$pg_port user=bw dbname=postgres"
    trap 'as_pg "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1; rm -rf "$pg_dir"' EXIT
    echo "pg-test-server: PostgreSQL on 127.0.0.1:$pg_port"
else
    echo "pg-test-server: could not start PostgreSQL (see $pg_dir/log)" >&2
fi
