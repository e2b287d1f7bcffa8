#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests of the station directory.
#   pg-cluster.sh start DIR   makes DIR (new or empty), runs initdb and the server there,
#                             and prints the libpq URI of its database
#   pg-cluster.sh stop DIR    stops that server and removes DIR
#   pg-cluster.sh pause DIR   stops that server (fast: its sessions are ended) and keeps DIR
#   pg-cluster.sh resume DIR  starts it again, on the same folder and socket
# The server listens on a Unix socket in DIR only (no TCP port to collide with), and lets
# local connections in without a password. PostgreSQL does not run as root: as root, the
# cluster belongs to the system user sintonia-pg, made when missing; otherwise to the
# caller. Every wait has a limit.
set -euo pipefail

usage() { echo "usage: $0 start|stop|pause|resume DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
dir=$2
marker=.sintonia-pg-cluster
pg_user=sintonia-pg
db_name=sintonia
db_role=sintonia

bindir() {
  local found
  found=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
  if [ -n "$found" ] && [ -x "$found/initdb" ]; then
    echo "$found"
  elif command -v initdb >/dev/null; then
    dirname "$(command -v initdb)"
  else
    echo "PostgreSQL's server is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
}

# Runs a command as the cluster's owner.
owner=()
[ "$(id -u)" -ne 0 ] || owner=(runuser -u "$pg_user" --)
as_owner() { "${owner[@]}" "$@"; }

# Starts the server of the cluster in $dir (its binaries in $1).
start_server() {
  # The server's log lives in the folder the owner may write.
  if ! as_owner "$1/pg_ctl" --pgdata="$dir/data" --log="$dir/data/server.log" --wait \
      --timeout=30 --silent \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir/socket' -c fsync=off" \
      start >/dev/null 2>&1; then
    echo "the PostgreSQL server did not start:" >&2
    as_owner cat "$dir/data/server.log" >&2 || true
    exit 1
  fi
}

# Refuses a folder this script did not make.
check_marker() {
  if [ ! -e "$dir/$marker" ]; then
    echo "$dir was not made by $0" >&2
    exit 1
  fi
}

case "$action" in
start)
  bin=$(bindir)
  if [ -e "$dir" ] && [ -n "$(ls -A "$dir")" ]; then
    echo "$dir is not empty" >&2
    exit 1
  fi
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  touch "$dir/$marker"
  if [ "$(id -u)" -eq 0 ]; then
    if ! id -u "$pg_user" >/dev/null 2>&1; then
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
        "$pg_user"
    fi
    chown "$pg_user:" "$dir"
    chmod 0711 "$dir"
    if ! runuser -u "$pg_user" -- test -w "$dir"; then
      echo "$pg_user cannot reach $dir: a folder above it is closed to others" >&2
      exit 1
    fi
  fi
  as_owner mkdir -m 0700 "$dir/data"
  as_owner mkdir -m 0755 "$dir/socket"
  if ! as_owner "$bin/initdb" --pgdata="$dir/data" --username="$db_role" --auth=trust \
      --encoding=UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    exit 1
  fi
  start_server "$bin"
  if ! timeout 30 "${owner[@]}" "$bin/createdb" --host="$dir/socket" --username="$db_role" \
      "$db_name" >&2; then
    echo "cannot create the database $db_name" >&2
    exit 1
  fi
  echo "postgresql:///$db_name?host=$dir/socket&user=$db_role"
  ;;
stop)
  [ -d "$dir" ] || exit 0
  check_marker
  bin=$(bindir)
  if [ -e "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" --pgdata="$dir/data" --mode=fast --wait --timeout=30 --silent stop \
      >/dev/null 2>&1 ||
      as_owner "$bin/pg_ctl" --pgdata="$dir/data" --mode=immediate --wait --timeout=10 \
        --silent stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
pause)
  check_marker
  as_owner "$(bindir)/pg_ctl" --pgdata="$dir/data" --mode=fast --wait --timeout=30 --silent stop \
    >/dev/null
  ;;
resume)
  check_marker
  dir=$(cd "$dir" && pwd)
  start_server "$(bindir)"
  ;;
*)
  usage
  ;;
esac
