#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A throw-away PostgreSQL cluster for the tests and the benchmarks.
#
#   scripts/pgcluster.sh start [--durable] [--tls]
#                                            prints the folder of the new cluster on its first line
#                                            and its libpq connection string on the second
#   scripts/pgcluster.sh restart FOLDER      restarts the cluster at once (pg_ctl restart -m fast),
#                                            ending every connection to it, as a server's restart does
#   scripts/pgcluster.sh stop FOLDER         stops the cluster and removes the folder
#   scripts/pgcluster.sh start-pair          a primary and its synchronous standby (streaming
#                                            replication): prints the primary's folder, the
#                                            standby's folder and a connection string naming
#                                            both (target_session_attrs=read-write)
#   scripts/pgcluster.sh kill FOLDER         kills the cluster's server at once (SIGKILL to the
#                                            postmaster and its processes), as a lost machine
#   scripts/pgcluster.sh promote FOLDER      promotes the standby to primary and waits until
#                                            it takes writes
#
# With --tls the cluster is reached over TCP with TLS alone: openssl makes a
# throw-away CA and a certificate for localhost and 127.0.0.1 signed by it
# (in FOLDER/tls), the server listens on a free port of 127.0.0.1 only with
# ssl = on and admits TCP connections by hostssl lines only, and the
# connection string asks for sslmode=verify-full with that CA as sslrootcert.
#
# The cluster lives in a new temporary folder and listens on a Unix socket in
# that folder only (no TCP port). Its superuser is `vestrolo`, admitted without
# a password over that socket. PostgreSQL refuses to run as root: then the
# cluster runs as the unprivileged user `nobody`. Without --durable it skips
# the flushes to disk that only a crash would need (tests throw it away).
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "PostgreSQL is not installed (bash scripts/setup.sh installs it)." >&2
  exit 1
fi

# PostgreSQL refuses to run as root: then its programs run as `nobody`. A
# root folder that only root may enter (a throw-away chroot made by mktemp is
# 0700) keeps `nobody` from every path: there they keep the one right to pass
# through folders (CAP_DAC_READ_SEARCH, kept for access() too by the
# no_setuid_fixup bit); nothing of the machine changes. The cluster's folder
# is its owner's alone, so no other account reaches its socket.
if [ "$(id -u)" -ne 0 ]; then
  owner=()
elif runuser -u nobody -- test -x "$bindir/initdb" 2>/dev/null; then
  owner=(runuser -u nobody --)
else
  owner=(setpriv --reuid=nobody --regid=nogroup --clear-groups --securebits=+no_setuid_fixup
         --inh-caps=+dac_read_search --ambient-caps=+dac_read_search --)
fi
as_owner() {
  "${owner[@]}" "$@"
}

new_folder() {
  # /tmp: a short path for the socket; mktemp makes it the owner's alone.
  local folder
  folder=$(mktemp -d /tmp/vestrolo-pg.XXXXXX)
  [ "$(id -u)" -eq 0 ] && chown nobody "$folder"
  echo "$folder"
}

psql_in() {
  local folder=$1
  shift
  as_owner "$bindir/psql" -X -q -At -h "$folder" -p 5432 -U vestrolo -d postgres "$@"
}

case "${1:-}" in
  start)
    durable=0
    tls=0
    for option in "${@:2}"; do
      case "$option" in
        --durable) durable=1 ;;
        --tls) tls=1 ;;
        *) echo "unknown option: $option" >&2; exit 2 ;;
      esac
    done
    folder=$(new_folder)
    as_owner "$bindir/initdb" -D "$folder/data" -U vestrolo --auth=trust -E UTF8 --locale=C >"$folder/initdb.log" 2>&1 || {
      cat "$folder/initdb.log" >&2; rm -rf "$folder"; exit 1; }
    {
      echo "listen_addresses = ''"
      echo "unix_socket_directories = '$folder'"
      echo "max_connections = 300"
      echo "shared_buffers = 128MB"
      echo "max_pred_locks_per_transaction = 256"
      if [ "$durable" -eq 0 ]; then
        echo "fsync = off"
        echo "synchronous_commit = off"
        echo "full_page_writes = off"
      fi
    } >>"$folder/data/postgresql.conf"
    if [ "$tls" -eq 0 ]; then
      as_owner "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 start >/dev/null || {
        cat "$folder/server.log" >&2; rm -rf "$folder"; exit 1; }
      echo "$folder"
      echo "host=$folder port=5432 user=vestrolo dbname=postgres"
      exit 0
    fi
    command -v openssl >/dev/null || { echo "openssl is not installed (bash scripts/setup.sh installs it)." >&2; rm -rf "$folder"; exit 1; }
    tlsdir="$folder/tls"
    mkdir "$tlsdir"
    {
      openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vestrolo test CA" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
        -keyout "$tlsdir/ca.key" -out "$tlsdir/ca.crt"
      openssl req -new -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout "$tlsdir/server.key" -out "$tlsdir/server.csr"
      printf '%s\n' "subjectAltName=DNS:localhost,IP:127.0.0.1" "basicConstraints=critical,CA:FALSE" \
        "keyUsage=critical,digitalSignature,keyEncipherment" "extendedKeyUsage=serverAuth" >"$tlsdir/server.ext"
      openssl x509 -req -in "$tlsdir/server.csr" -CA "$tlsdir/ca.crt" -CAkey "$tlsdir/ca.key" -CAcreateserial \
        -days 2 -extfile "$tlsdir/server.ext" -out "$tlsdir/server.crt"
    } >"$folder/openssl.log" 2>&1 || { cat "$folder/openssl.log" >&2; rm -rf "$folder"; exit 1; }
    # Nothing more is signed: the CA's key goes.
    rm -f "$tlsdir/ca.key" "$tlsdir/server.csr" "$tlsdir/server.ext" "$tlsdir/ca.srl"
    chmod 600 "$tlsdir/server.key"
    [ "$(id -u)" -eq 0 ] && chown -R nobody "$tlsdir"
    {
      echo "ssl = on"
      echo "ssl_cert_file = '$tlsdir/server.crt'"
      echo "ssl_key_file = '$tlsdir/server.key'"
    } >>"$folder/data/postgresql.conf"
    # The socket for pg_ctl and the owner; over TCP TLS or nothing.
    printf '%s\n' "local all all trust" "hostssl all all 127.0.0.1/32 trust" >"$folder/data/pg_hba.conf"
    # A free port: one nothing answers on, and the next if the server finds
    # it taken after all.
    started=0
    for _ in 1 2 3 4 5 6 7 8; do
      port=$((20000 + RANDOM % 40000))
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
      if as_owner "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
           -o "-c listen_addresses=127.0.0.1 -c port=$port" start >/dev/null; then
        started=1
        break
      fi
    done
    [ "$started" -eq 1 ] || { cat "$folder/server.log" >&2; rm -rf "$folder"; exit 1; }
    echo "$folder"
    echo "host=127.0.0.1 port=$port user=vestrolo dbname=postgres sslmode=verify-full sslrootcert=$tlsdir/ca.crt"
    ;;
  restart)
    folder=${2:?folder of the cluster}
    as_owner "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -m fast -w -t 60 restart >/dev/null || {
      cat "$folder/server.log" >&2; exit 1; }
    ;;
  stop)
    folder=${2:?folder of the cluster}
    # A cluster that was killed has nothing left to stop.
    if [ -d "$folder/data" ] && { [ ! -f "$folder/data/postmaster.pid" ] ||
         kill -0 "$(head -n 1 "$folder/data/postmaster.pid")" 2>/dev/null; }; then
      as_owner "$bindir/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null || true
    fi
    case "$folder" in
      */vestrolo-pg.*) rm -rf "$folder" ;;
    esac
    ;;
  start-pair)
    primary=$(bash "$0" start | sed -n 1p)
    standby=$(new_folder)
    # A commit is acknowledged once the standby has it (whatever the
    # throw-away cluster skips besides).
    {
      echo "synchronous_commit = on"
      echo "wal_level = replica"
      echo "max_wal_senders = 10"
    } >>"$primary/data/postgresql.conf"
    as_owner "$bindir/pg_ctl" -D "$primary/data" -w restart >/dev/null
    as_owner "$bindir/pg_basebackup" -D "$standby/data" -h "$primary" -p 5432 -U vestrolo -X stream >"$standby/basebackup.log" 2>&1 || {
      cat "$standby/basebackup.log" >&2; bash "$0" stop "$primary"; rm -rf "$standby"; exit 1; }
    rm -f "$standby/data/postmaster.pid" "$standby/data/postmaster.opts"
    as_owner touch "$standby/data/standby.signal"
    {
      echo "unix_socket_directories = '$standby'"
      echo "primary_conninfo = 'host=$primary port=5432 user=vestrolo application_name=vestrolo_standby'"
    } >>"$standby/data/postgresql.conf"
    as_owner "$bindir/pg_ctl" -D "$standby/data" -l "$standby/server.log" -w -t 60 start >/dev/null || {
      cat "$standby/server.log" >&2; bash "$0" stop "$primary"; rm -rf "$standby"; exit 1; }
    psql_in "$primary" -c "ALTER SYSTEM SET synchronous_standby_names = 'vestrolo_standby'" -c "SELECT pg_reload_conf()" >/dev/null
    for _ in $(seq 1 100); do
      [ "$(psql_in "$primary" -c "SELECT count(*) FROM pg_stat_replication WHERE sync_state = 'sync'")" = 1 ] && break
      sleep 0.1
    done
    echo "$primary"
    echo "$standby"
    echo "host=$primary,$standby port=5432,5432 user=vestrolo dbname=postgres target_session_attrs=read-write"
    ;;
  kill)
    folder=${2:?folder of the cluster}
    pid=$(head -n 1 "$folder/data/postmaster.pid")
    # Its processes are listed before the postmaster goes (then they are no
    # longer its children).
    kill -9 "$pid" $(pgrep -P "$pid") 2>/dev/null || true
    ;;
  promote)
    folder=${2:?folder of the standby}
    as_owner "$bindir/pg_ctl" -D "$folder/data" -w -t 60 promote >/dev/null
    ;;
  *)
    echo "usage: $0 start [--durable] [--tls] | restart FOLDER | stop FOLDER | start-pair | kill FOLDER | promote FOLDER" >&2
    exit 2
    ;;
esac
