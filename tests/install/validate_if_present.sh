#!/usr/bin/env bash
# Runs a validator of the desktop files when the machine has it; exit 77
# (skipped) when it does not (scripts/install-deps.sh brings them).
# Usage: validate_if_present.sh TOOL ARG...
tool="$1"
if ! command -v "$tool" > /dev/null 2>&1; then
  echo "skip: $tool is not installed"
  exit 77
fi
exec "$@"
