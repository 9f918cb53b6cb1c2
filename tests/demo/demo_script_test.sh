#!/usr/bin/env bash
# `make demo` as a newcomer meets it: scripts/demo.sh on a build folder that
# holds only the programs (no demo world, no secret, no database), with no
# display. It must succeed the first time and leave the client's frame and
# world behind; a second run with the secret gone (the database keeps the
# old password) must stop with a clear word instead of starting the client.
# Usage: demo_script_test.sh SOURCE-DIR BUILD-DIR
set -uo pipefail
source_dir="$1"
build_dir="$2"
fresh="$(mktemp -d)"
trap 'rm -rf "$fresh"' EXIT
mkdir -p "$fresh/tools/devserver" "$fresh/tools/demodata"
ln -s "$build_dir/quorvane" "$fresh/quorvane"
ln -s "$build_dir/tools/devserver/quorvane-devserver" "$fresh/tools/devserver/quorvane-devserver"
ln -s "$build_dir/tools/demodata/quorvane-demodata" "$fresh/tools/demodata/quorvane-demodata"
failures=0
check() {  # check NAME CONDITION...
  local name="$1"; shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
}

out="$(env -u DISPLAY -u WAYLAND_DISPLAY bash "$source_dir/scripts/demo.sh" "$fresh" 2>&1)"; status=$?
echo "$out" | tail -5
check "the first run succeeds" test "$status" -eq 0
check "the secret is made, 12 characters, readable only by its owner" \
  bash -c '[[ $(wc -c < "$1") -eq 12 && $(stat -c %a "$1") == 600 ]]' _ "$fresh/demo-account.secret"
check "the client's last frame is saved" test -s "$fresh/demo.png"
check "the client entered the world as Demo" grep -q '"name": "Demo"' "$fresh/demo.json"

rm -f "$fresh/demo-account.secret"
out="$(env -u DISPLAY -u WAYLAND_DISPLAY bash "$source_dir/scripts/demo.sh" "$fresh" 2>&1)"; status=$?
check "a database with another password stops the demo" test "$status" -ne 0
check "and says what to do" grep -q "remove both files" <<< "$out"

echo "$((6 - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
