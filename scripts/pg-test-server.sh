#!/usr/bin/env bash
# A private, throwaway PostgreSQL cluster for the tests.
#   start DIR  initialises a cluster in DIR, starts it on 127.0.0.1:$ZV_PG_PORT (default 55432)
#              and prints the connect string the tests read from ZV_TEST_PG
#   stop DIR   stops it and removes DIR
# The server runs as a non-root user: the current one, or "postgres" when run as root.
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?folder}
port=${ZV_PG_PORT:-55432}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ]; then
  echo "pg-test-server: PostgreSQL server binaries not found (install the postgresql package)" >&2
  exit 1
fi
as_user() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  mkdir -p "$dir"
  password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
  printf '%s\n' "$password" > "$dir/pw"
  if [ "$(id -u)" -eq 0 ]; then chown -R postgres "$dir"; fi
  as_user "$bin/initdb" -D "$dir/data" -U zorvand --pwfile="$dir/pw" --auth=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  as_user "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  echo "host=127.0.0.1;port=$port;uid=zorvand;pwd=$password"
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_user "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
