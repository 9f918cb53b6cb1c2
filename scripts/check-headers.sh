#!/bin/sh
# Compiles every header below src/ on its own, so a header that leans on an
# include made by whoever included it before shows up here and not in the next
# file that happens to include it first.
# Usage: scripts/check-headers.sh [BUILD_DIR]   (BUILD_DIR holds generated/build_config.h)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cxx=${CXX:-g++}
status=0
for header in $(cd "$root" && find src -name '*.h' | sort); do
  if ! printf '#include "%s"\n' "${header#src/}" |
      "$cxx" -std=c++20 -fsyntax-only -x c++ - -I"$root/src" -I"$build/generated" \
        -I/usr/include/imgui -I/usr/include/SDL2 -D_REENTRANT -DASIO_STANDALONE; then
    echo "not self-contained: $header"
    status=1
  fi
done
exit $status
