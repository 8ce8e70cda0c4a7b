#!/usr/bin/env bash
# Sourced by test.sh: starts a throw-away PostgreSQL server on loopback as an
# unprivileged user and exports BW_TEST_PG for the tests. Leaves BW_TEST_PG
# unset (the tests then say why they skip) when no server can be started.
# Each test makes its own schema or database in it, so tests may run in
# parallel; the server stops when the sourcing shell exits.
# With BW_REQUIRE_PG=1 (CI) a server that cannot be started is a failure.
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$pg_bin" ]; then
    echo "pg-test-server: PostgreSQL is not installed" >&2
    if [ "${BW_REQUIRE_PG:-0}" = 1 ]; then return 1 2>/dev/null || exit 1; fi
    return 0 2>/dev/null || exit 0
fi
pg_user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    # PostgreSQL refuses to run as root.
    pg_user=bwtest
    id -u "$pg_user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$pg_user"
fi
pg_dir=$(mktemp -d /tmp/bw-pg.XXXXXX)
chmod 755 "$pg_dir"
chown "$pg_user" "$pg_dir"
as_pg() { if [ "$(id -u)" -eq 0 ]; then (cd / && runuser -u "$pg_user" -- "$@"); else "$@"; fi; }
pg_started=""
if as_pg "$pg_bin/initdb" -D "$pg_dir/data" -A trust -U bw -E UTF8 --locale=C.UTF-8 --no-sync >"$pg_dir/initdb.log" 2>&1; then
    # Another run (or another server) may hold the first port: try the next ones.
    pg_port=${BW_TEST_PG_PORT:-55432}
    for _ in $(seq 1 20); do
        if as_pg "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/log" -w -t 60 \
            -o "-k $pg_dir -h 127.0.0.1 -p $pg_port -c max_connections=300 -c fsync=off" start >/dev/null 2>&1; then
            pg_started=yes
            break
        fi
        pg_port=$((pg_port + 1))
    done
fi
if [ -n "$pg_started" ]; then
    export BW_TEST_PG="host=127.0.0.1 port=$pg_port user=bw dbname=postgres"
    trap 'as_pg "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1; rm -rf "$pg_dir"' EXIT
    echo "pg-test-server: PostgreSQL on 127.0.0.1:$pg_port"
else
    unset BW_TEST_PG
    echo "pg-test-server: could not start PostgreSQL (see $pg_dir/initdb.log and $pg_dir/log)" >&2
    if [ "${BW_REQUIRE_PG:-0}" = 1 ]; then return 1 2>/dev/null || exit 1; fi
fi
