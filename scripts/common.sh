# Shared by scripts/run and scripts/test: packages, build, a private MariaDB.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Names read from the program's files end up in SQL typed into the shell: only plain ones pass.
valid_db_name() { [[ $1 =~ ^[A-Za-z0-9_-]{1,64}$ ]]; }

PACKAGES=(g++ cmake ninja-build ccache pkg-config qt6-base-dev libqt6sql6-mysql
  qt6-serialport-dev libsodium-dev mariadb-server mariadb-client
  xvfb xauth imagemagick socat openssl procps poppler-utils libqrencode-dev zbar-tools)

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

# The private server never runs as the machine's root: started by root it runs as `mysql`.
server_user() { if [ "$(id -u)" -eq 0 ]; then echo mysql; else id -un; fi; }

# Whether the server's user can reach and write <dir> (a checkout under /root cannot be reached).
server_can_use() {
  local dir=$1
  [ "$(id -u)" -ne 0 ] && return 0
  mkdir -p "$dir" && chown mysql:mysql "$dir" && runuser -u mysql -- test -w "$dir"
}

# mariadb_root <dir> <password> [client args...]: the client as the server's root on its socket.
# The password travels in the client's environment, which process lists do not show.
mariadb_root() {
  local dir=$1 pw=$2
  shift 2
  MYSQL_PWD="$pw" mariadb --no-defaults -S "$dir/mysql.sock" -uroot "$@"
}

# mariadb_start <dir> <port>: a private server under <dir>, root login by password afterwards.
# File import and export are closed: no statement may read or write the server's files.
mariadb_start() {
  local dir=$1 port=$2 user
  user=$(server_user)
  if ! server_can_use "$dir"; then
    echo "O usuário $user do MariaDB não alcança $dir; use uma pasta fora de /root." >&2
    return 1
  fi
  [ "$(id -u)" -eq 0 ] && chown -R mysql:mysql "$dir"
  if [ ! -d "$dir/data/mysql" ]; then
    mariadb-install-db --no-defaults --user="$user" --datadir="$dir/data" \
      --auth-root-authentication-method=normal --skip-test-db \
      --lower-case-table-names=1 >"$dir/install.log" 2>&1 ||
      { cat "$dir/install.log" >&2; return 1; }
  fi
  # An empty folder the server may not even read: the only place file import and export could use.
  mkdir -p "$dir/no-files"
  chown "$(id -un)" "$dir/no-files"
  chmod 0700 "$dir/no-files"
  mariadbd --no-defaults --user="$user" --datadir="$dir/data" --socket="$dir/mysql.sock" \
    --pid-file="$dir/mysqld.pid" --port="$port" --bind-address=127.0.0.1 \
    --lower-case-table-names=1 --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_unicode_ci --log-error="$dir/mysqld.err" --skip-name-resolve \
    --secure-file-priv="$dir/no-files" --local-infile=0 &
  local i pw out
  for i in $(seq 1 200); do
    # The server is up once it answers a login; a refused password is an answer too, since the
    # caller may know a password this function does not.
    for pw in "" "${MARIADB_PASSWORD:-}"; do
      out=$(mariadb_root "$dir" "$pw" -e 'select 1' 2>&1) && return 0
      [[ $out == *"ERROR 1045"* ]] && return 0
    done
    sleep 0.1
  done
  echo "O MariaDB não respondeu; veja $dir/mysqld.err" >&2
  tail -n 20 "$dir/mysqld.err" >&2
  return 1
}

# mariadb_set_root_password <dir> <password>: for the socket and TCP logins alike (the tests log in
# over TCP); the current password is none or $MARIADB_PASSWORD.
mariadb_set_root_password() {
  local dir=$1 pw=$2 current=""
  mariadb_root "$dir" "" -e 'select 1' >/dev/null 2>&1 || current=${MARIADB_PASSWORD:-$pw}
  mariadb_root "$dir" "$current" <<SQL
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1' IDENTIFIED BY '$pw';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
ALTER USER 'root'@'localhost' IDENTIFIED BY '$pw';
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$pw';
FLUSH PRIVILEGES;
SQL
}

# A password for a database login: 32 hexadecimal digits, safe in SQL text and INI files.
new_password() { od -An -N16 -tx1 /dev/urandom | tr -d ' \n'; }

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

# ini_value <file> <key>: the first value of <key>, empty when the file or the key is missing.
ini_value() { [ -f "$1" ] && sed -n "s/^$2[[:space:]]*=[[:space:]]*//p" "$1" | head -n1 | tr -d '\r' || true; }

# app_user <conexao.ini>: the program's own database login. A name written there by hand is kept
# when it is a plain one; root, or none, becomes `veltro`.
app_user() {
  local user
  user=$(ini_value "$1" Usuario)
  if [ -z "$user" ] || [ "$user" = root ]; then
    echo veltro
  elif [[ $user =~ ^[A-Za-z0-9_]{1,32}$ ]]; then
    echo "$user"
  else
    echo "Usuário do banco inválido em $1: use só letras, números e _ (até 32)." >&2
    return 1
  fi
}

# demo_server_up <dir> <port> <root.cnf> <conexao.ini> <database>: the demo's server running (started
# when it is not), its root behind a password generated at the first run and kept in <root.cnf>, and
# a login of the program's own, with rights on <database> and on the bench's throw-away databases
# only, written to <conexao.ini>. Both files are readable by their owner only; no password is ever
# an argument of a command. Afterwards sql() runs the client as root.
demo_server_up() {
  local dir=$1 port=$2 rootcnf=$3 config=$4 dbname=$5 appuser rootpw apppw pw current found= login
  appuser=$(app_user "$config")
  if ! [ -f "$dir/mysqld.pid" ] || ! kill -0 "$(cat "$dir/mysqld.pid")" 2>/dev/null; then
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "A porta $port já está em uso por outro servidor; pare-o antes de usar o banco privado." >&2
      return 1
    fi
    mariadb_start "$dir" "$port"
  fi

  local mask
  mask=$(umask)
  umask 077
  # A server of an older run still has the public built-in password (or the one conexao.ini gave
  # root), or none when new: it is replaced by a generated one.
  rootpw=$(ini_value "$rootcnf" password)
  if [ -z "$rootpw" ] || ! mariadb_root "$dir" "$rootpw" -e 'select 1' >/dev/null 2>&1; then
    for pw in "$(ini_value "$rootcnf.new" password)" "" 4620318 "$(ini_value "$config" Senha1)"; do
      if mariadb_root "$dir" "$pw" -e 'select 1' >/dev/null 2>&1; then
        current=$pw found=1
        break
      fi
    done
    if [ -z "$found" ]; then
      echo "Não consegui entrar no MariaDB de $dir como root; a senha fica em $rootcnf." >&2
      umask "$mask"
      return 1
    fi
    rootpw=$(new_password)
    # Written before the change, so an interrupted run still knows the password it set.
    printf '[client]\nuser=root\npassword=%s\n' "$rootpw" >"$rootcnf.new"
    mariadb_root "$dir" "$current" <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY '$rootpw';
FLUSH PRIVILEGES;
SQL
    mv "$rootcnf.new" "$rootcnf"
  fi
  chmod 600 "$rootcnf"
  DEMO_ROOTCNF=$rootcnf DEMO_SOCKET=$dir/mysql.sock
  # A new server also has a root for the machine's name and for ::1, and maybe anonymous logins,
  # all without a password: root logs in on the socket only.
  sql -N -e "SELECT CONCAT(user, '@', host) FROM mysql.user
             WHERE (user = 'root' AND host <> 'localhost') OR user = ''" |
    while read -r login; do
      if [[ $login =~ ^(root)?@[A-Za-z0-9.:_-]+$ ]]; then
        sql -e "DROP USER '${login%@*}'@'${login#*@}'"
      fi
    done

  apppw=$(ini_value "$config" Senha1)
  if [ "$(ini_value "$config" Usuario)" != "$appuser" ] || ! [[ $apppw =~ ^[0-9a-f]{32}$ ]]; then
    apppw=$(new_password)
  fi
  touch "$config"
  chmod 600 "$config"
  # The values reach awk through its environment: its arguments would show in process lists.
  VB_USER=$appuser VB_PW=$apppw awk '
    function login() {
      print "Usuario=" ENVIRON["VB_USER"]; print "Senha1=" ENVIRON["VB_PW"]; print "Senha2=" ENVIRON["VB_PW"]
      done = 1
    }
    /^\[/ { inside = ($0 ~ /^\[Conexao\][[:space:]]*$/); print; if (inside) login(); next }
    inside && /^(Usuario|Senha1|Senha2)[[:space:]]*=/ { next }
    { print }
    END { if (!done) { print "[Conexao]"; login() } }' "$config" >"$config.new"
  mv "$config.new" "$config"
  umask "$mask"
  # Enough for the program's own upgrade (tables, columns, indexes, triggers); nothing global.
  sql <<SQL
CREATE USER IF NOT EXISTS '$appuser'@'localhost' IDENTIFIED BY '$apppw';
CREATE USER IF NOT EXISTS '$appuser'@'127.0.0.1' IDENTIFIED BY '$apppw';
ALTER USER '$appuser'@'localhost' IDENTIFIED BY '$apppw';
ALTER USER '$appuser'@'127.0.0.1' IDENTIFIED BY '$apppw';
GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, INDEX, TRIGGER, LOCK TABLES,
  CREATE TEMPORARY TABLES ON \`$dbname\`.* TO '$appuser'@'localhost', '$appuser'@'127.0.0.1';
GRANT ALL PRIVILEGES ON \`veltro\\_bench\\_%\`.* TO '$appuser'@'localhost', '$appuser'@'127.0.0.1';
FLUSH PRIVILEGES;
SQL
}

# The client as the demo server's root, after demo_server_up.
sql() { mariadb --defaults-file="$DEMO_ROOTCNF" -S "$DEMO_SOCKET" "$@"; }
