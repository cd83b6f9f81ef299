# Shared by scripts/run and scripts/test: packages, build, a private MariaDB.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Names read from the program's files end up in SQL typed into the shell: only plain ones pass.
valid_db_name() { [[ $1 =~ ^[A-Za-z0-9_-]{1,64}$ ]]; }

PACKAGES=(g++ cmake ninja-build ccache pkg-config qt6-base-dev libqt6sql6-mysql
  qt6-serialport-dev libsodium-dev mariadb-server mariadb-client
  xvfb xauth imagemagick socat)

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Instalando pacotes: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Execute como root para instalar os pacotes que faltam." >&2
    return 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Keep a freshly booted machine from starting the packaged server on 3306.
  local policy=/usr/sbin/policy-rc.d created_policy=0
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' >"$policy" && chmod +x "$policy" && created_policy=1
  fi
  apt-get install -y -q --no-install-recommends "${missing[@]}" ||
    { apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"; }
  local rc=$?
  [ $created_policy -eq 1 ] && rm -f "$policy"
  return $rc
}

# build <dir> <build-type> [extra cmake args...]
build() {
  local dir=$1 type=$2
  shift 2
  export CCACHE_DIR="${CCACHE_DIR:-$ROOT/var/ccache}"
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null &&
    cmake --build "$dir"
}

# mariadb_start <dir> <port>: a private server under <dir>, root login by password afterwards.
mariadb_start() {
  local dir=$1 port=$2
  mkdir -p "$dir"
  if [ ! -d "$dir/data/mysql" ]; then
    mariadb-install-db --no-defaults --user=root --datadir="$dir/data" \
      --auth-root-authentication-method=normal --skip-test-db \
      --lower-case-table-names=1 >"$dir/install.log" 2>&1 ||
      { cat "$dir/install.log" >&2; return 1; }
  fi
  mariadbd --no-defaults --user=root --datadir="$dir/data" --socket="$dir/mysql.sock" \
    --pid-file="$dir/mysqld.pid" --port="$port" --bind-address=127.0.0.1 \
    --lower-case-table-names=1 --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_unicode_ci --log-error="$dir/mysqld.err" &
  local i
  for i in $(seq 1 200); do
    # A real login, not a ping: ping also succeeds when access is denied.
    if mariadb --no-defaults -S "$dir/mysql.sock" -uroot -e 'select 1' >/dev/null 2>&1; then
      return 0
    fi
    if [ -n "${MARIADB_PASSWORD:-}" ] &&
      mariadb --no-defaults -S "$dir/mysql.sock" -uroot -p"$MARIADB_PASSWORD" -e 'select 1' >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  echo "O MariaDB não respondeu; veja $dir/mysqld.err" >&2
  tail -n 20 "$dir/mysqld.err" >&2
  return 1
}

# mariadb_set_root_password <dir> <password>: for the socket and TCP logins alike.
mariadb_set_root_password() {
  local dir=$1 pw=$2 auth=()
  mariadb --no-defaults -S "$dir/mysql.sock" -uroot -e 'select 1' >/dev/null 2>&1 || auth=(-p"$pw")
  mariadb --no-defaults -S "$dir/mysql.sock" -uroot "${auth[@]}" <<SQL
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
ALTER USER 'root'@'localhost' IDENTIFIED BY '$pw';
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$pw';
FLUSH PRIVILEGES;
SQL
}

mariadb_stop() {
  local dir=$1 pid
  [ -f "$dir/mysqld.pid" ] || return 0
  pid=$(cat "$dir/mysqld.pid")
  kill "$pid" 2>/dev/null || return 0
  local i
  for i in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
}

free_port() {
  local p
  while :; do
    p=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return 0; }
  done
}
