#!/usr/bin/env bash
# Checks that the folders under src/ include each other only downwards:
#
#   app -> ui -> engine, net -> audio -> world -> packs, platform -> base
#
# (platform/sdl, the SDL front end with the executable's main, sits on top
# and may include anything.) An include of a folder a layer may not reach is
# printed as FILE:LINE and the check fails. Folders not named here (a new one)
# fail too, so the table below is kept whole.
# Usage: scripts/check-layers.sh [SRC-DIR]   (default: the src/ beside this script)
set -euo pipefail

src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"

# What each layer may include besides itself.
declare -A may=(
  [base]=""
  [platform]="base"
  [packs]="base platform"
  [world]="base platform packs"
  [audio]="base platform packs world"
  [net]="base platform packs world"
  [engine]="base platform packs world audio"
  [ui]="base platform packs world audio net engine"
  [app]="base platform packs world audio net engine ui"
  [platform/sdl]="base platform packs world audio net engine ui app"
)

layer_of() {  # path relative to src -> layer name
  case "$1" in
    platform/sdl/*) echo "platform/sdl" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

status=0
while IFS= read -r -d '' file; do
  rel="${file#"$src"/}"
  from="$(layer_of "$rel")"
  if [[ -z "$from" || -z "${may[$from]+set}" ]]; then
    echo "$rel: folder '${rel%%/*}' has no place in the layer table" >&2
    status=1
    continue
  fi
  while IFS=: read -r line target; do
    to="$(layer_of "$target")"
    [[ -z "$to" || "$to" == "$from" ]] && continue
    # A target folder outside the table (a system header with a slash) is
    # not ours to judge.
    [[ -z "${may[$to]+set}" ]] && continue
    if [[ " ${may[$from]} " != *" $to "* ]]; then
      echo "$rel:$line: '$from' may not include '$target' ('$to' is not below it)" >&2
      status=1
    fi
  done < <(awk '/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
                 t = $0; sub(/^[^"]*"/, "", t); sub(/".*$/, "", t); print FNR ":" t }' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

if [[ $status -eq 0 ]]; then echo "layers: every include points downwards"; fi
exit $status
