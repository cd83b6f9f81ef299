#!/usr/bin/env bash
# The demo's server as scripts/run leaves it: not run by the machine's root, file import and export
# closed, root behind a generated password on the socket only, and the program logging in as a user
# of its own that reaches its database and nothing else — also for a server an older run left with
# the public built-in root password. No password shows in the process list meanwhile.
set -uo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/common.sh
source "$SRC/scripts/common.sh"
T=$(mktemp -d)
chmod 755 "$T"
DIR=$T/mariadb
trap 'mariadb_stop "$DIR"; rm -rf "$T"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
PORT=$(free_port)
CONFIG=$T/conexao.ini ROOTCNF=$T/root.cnf

# An older run: root (also over TCP) with the public password, and a conexao.ini of its own.
mariadb_start "$DIR" "$PORT" || exit 1
mariadb_set_root_password "$DIR" 4620318 >/dev/null
printf '[Conexao]\nSenha1=4620318\nPorta=%s\n[Login]\nSenhaInicial=123\n' "$PORT" >"$CONFIG"
chmod 644 "$CONFIG"

demo_server_up "$DIR" "$PORT" "$ROOTCNF" "$CONFIG" loja_demo || exit 1
ROOTPW=$(ini_value "$ROOTCNF" password)
APPPW=$(ini_value "$CONFIG" Senha1)
[[ $ROOTPW =~ ^[0-9a-f]{32}$ && $APPPW =~ ^[0-9a-f]{32}$ ]] || fail "passwords not generated"
[ "$(ini_value "$CONFIG" Usuario)" = veltro ] || fail "conexao.ini does not name the program's user"
[ "$(ini_value "$CONFIG" SenhaInicial)" = 123 ] || fail "the rest of conexao.ini was not kept"
for f in "$CONFIG" "$ROOTCNF"; do
  [ "$(stat -c %a "$f")" = 600 ] || fail "$f is readable by others ($(stat -c %a "$f"))"
done
ps -eo args | grep -v grep | grep -q -e "$ROOTPW" -e "$APPPW" -e 4620318 && fail "a password shows in ps"
owner=$(ps -o user= -p "$(cat "$DIR/mysqld.pid")")
[ "$owner" != root ] || fail "the server runs as root"

tcp() { local user=$1 pw=$2; shift 2; MYSQL_PWD=$pw mariadb --no-defaults -h127.0.0.1 -P"$PORT" -u"$user" "$@" 2>&1; }
sql -e "CREATE DATABASE loja_demo; CREATE DATABASE outra" || fail "root cannot use the option file"
for pw in 4620318 "" "$ROOTPW"; do
  tcp root "$pw" -e 'select 1' >/dev/null && fail "root logs in over TCP with '$pw'"
done
mariadb_root "$DIR" 4620318 -e 'select 1' >/dev/null 2>&1 && fail "the public root password still works"

# What the program's upgrade needs works; anything beyond its database does not.
app() { tcp veltro "$APPPW" loja_demo -e "$1"; }
app "CREATE TABLE t (a int) ENGINE=MyISAM; ALTER TABLE t ADD b int; CREATE INDEX i ON t (b);
     CREATE TRIGGER tr BEFORE INSERT ON t FOR EACH ROW SET NEW.b = 1; INSERT INTO t (a) VALUES (1)" >/dev/null ||
  fail "the program cannot upgrade its own database: $(app 'select 1')"
app "CREATE DATABASE veltro_bench_1; DROP DATABASE veltro_bench_1" >/dev/null || fail "the bench cannot make its databases"
for stmt in "SELECT * FROM outra.x" "CREATE DATABASE z" "SELECT a INTO OUTFILE '$T/out' FROM t" \
  "DROP TABLE t" \
  "CREATE USER x IDENTIFIED BY 'x'"; do
  out=$(app "$stmt") && fail "the program's user may: $stmt"
done
[ -e "$T/out" ] && fail "a file was exported"
[ "$(tcp veltro "$APPPW" -N -e "SELECT LOAD_FILE('/etc/hostname') IS NULL")" = 1 ] || fail "a file was read"
sql -e "SELECT 1 INTO OUTFILE '$T/root-out'" >/dev/null 2>&1 && fail "root may export files"
[ "$(sql -N -e 'select @@local_infile')" = 0 ] || fail "LOAD DATA LOCAL is open"

# A second run keeps both passwords.
demo_server_up "$DIR" "$PORT" "$ROOTCNF" "$CONFIG" loja_demo || exit 1
[ "$(ini_value "$ROOTCNF" password)" = "$ROOTPW" ] && [ "$(ini_value "$CONFIG" Senha1)" = "$APPPW" ] ||
  fail "a second run changed the passwords"
[ "$(grep -c '^Usuario=' "$CONFIG")" = 1 ] || fail "conexao.ini names the user twice"

[ $failed -eq 0 ] && echo "PASS: least-privilege demo server"
exit $failed
