#!/usr/bin/env bash
# scripts/run refuses a database name from banco.txt that would change the SQL it types, before it
# installs, builds or starts anything; plain names pass.
set -uo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
failed=0

hostile=("x'; DROP DATABASE mysql; -- " 'a`b' 'veltro brasa' '$(touch /tmp/veltro-pwned)' '' 'x\' "$(printf 'a%.0s' {1..65})")
for name in "${hostile[@]}"; do
  root=$(mktemp -d)
  mkdir -p "$root/scripts" "$root/build/release/bin"
  cp "$SRC/scripts/run" "$SRC/scripts/common.sh" "$root/scripts/"
  printf '%s\n' "$name" >"$root/build/release/bin/banco.txt"
  out=$(bash "$root/scripts/run" 2>&1)
  rc=$?
  left=$(cd "$root" && find . -mindepth 1 -not -path './scripts*' -not -path './build' \
    -not -path './build/release' -not -path './build/release/bin' -not -path './build/release/bin/banco.txt')
  if [ $rc -eq 0 ] || ! grep -q 'Nome de banco inválido' <<<"$out" || [ -n "$left" ]; then
    echo "FAIL: '$name' not refused before anything ran (rc=$rc, left: $left): $out"
    failed=1
  fi
  rm -rf "$root"
done
[ -e /tmp/veltro-pwned ] && { echo "FAIL: a name ran a command"; failed=1; }

# shellcheck source=../../scripts/common.sh
source "$SRC/scripts/common.sh"
for name in veltrobrasa veltro_brasa loja-2 E2E; do
  valid_db_name "$name" || { echo "FAIL: '$name' refused"; failed=1; }
done
[ $failed -eq 0 ] && echo "PASS: hostile names refused, plain ones accepted"
exit $failed
