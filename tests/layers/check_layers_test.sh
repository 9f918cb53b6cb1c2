#!/usr/bin/env bash
# The layer check on small trees: a clean tree passes; an include that
# points upwards, one that would close a cycle between two folders, and a
# folder missing from the table each fail and name the file and line.
set -uo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

tree() {  # tree NAME FILE=INCLUDE... : a src tree whose files include what is given
  local root="$work/$1"; shift
  mkdir -p "$root"
  for entry in "$@"; do
    local file="${entry%%=*}" include="${entry#*=}"
    mkdir -p "$root/$(dirname "$file")"
    { echo "#pragma once"; echo "#include <vector>"; [[ -n "$include" ]] && echo "#include \"$include\""; } > "$root/$file"
  done
  echo "$root"
}

expect() {  # expect NAME STATUS PATTERN ROOT
  local name="$1" want="$2" pattern="$3" root="$4" out status
  out="$(bash "$check" "$root" 2>&1)"; status=$?
  if [[ $status -ne $want ]] || ! grep -q -- "$pattern" <<< "$out"; then
    echo "FAIL $name: status $status (wanted $want), output:"; echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

expect "downward includes pass" 0 "every include points downwards" \
  "$(tree clean base/clock.h= world/map.h=base/clock.h net/dispatch.cpp=world/map.h ui/frm.cpp=net/dispatch.h \
       app/main.cpp=ui/frm.h platform/sdl/main.cpp=app/main.h)"
expect "an upward include fails" 1 "world/map.h:3: 'world' may not include 'net/dispatch.h'" \
  "$(tree upward world/map.h=net/dispatch.h net/dispatch.h=)"
expect "engine and net stay apart" 1 "net/handlers.cpp:3: 'net' may not include 'engine/tile_engine.h'" \
  "$(tree sideways engine/tile_engine.h=net/game_context.h net/game_context.h= net/handlers.cpp=engine/tile_engine.h)"
expect "a folder outside the table fails" 1 "folder 'core' has no place" \
  "$(tree unknown core/thing.h=base/clock.h base/clock.h=)"

echo "$((4 - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
