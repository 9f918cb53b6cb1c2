#!/usr/bin/env bash
# Writes a manual page from a program's own --help, so the page says what the
# program does: the build runs it after linking the program.
#   Usage: help-to-man.sh PROGRAM SECTION OUT-FILE
# The --help text is read as: "Usage: NAME ..." first, description lines up
# to a blank line, then sections headed by a line ending in ":"; in a section
# a line "  --option ARG   text" or "  VARIABLE   text" (two or more blanks
# before the text) is an entry, deeper-indented lines continue it, and any
# other line is plain text.
set -euo pipefail
program="$1"
section="$2"
out="$3"
name="$(basename "$program")"
version="$("$program" --version | awk '{ print $NF; exit }')"
help="$("$program" --help)"

{
  printf '.TH %s %s "" "%s %s" "Quorvane KV"\n' "$(tr a-z A-Z <<< "$name")" "$section" "$name" "$version"
  awk -v name="$name" '
    function roff(s) {
      gsub(/\\/, "\\e", s)
      gsub(/-/, "\\-", s)
      if (s ~ /^[.'"'"']/) s = "\\&" s
      return s
    }
    NR == 1 {
      sub(/^Usage: [^ ]+ ?/, "")
      print ".SH NAME"
      state = "name"
      synopsis = $0
      next
    }
    state == "name" {
      if ($0 == "") {
        print ".SH SYNOPSIS"
        print ".B " name
        print roff(synopsis)
        print ".SH DESCRIPTION"
        print roff(description)
        state = "body"
        next
      }
      if (description == "") {
        # The one-line summary: the first sentence up to its colon.
        summary = $0
        sub(/:.*/, "", summary)
        print name " \\- " roff(summary)
        description = $0
      } else {
        description = description "\n" $0
      }
      next
    }
    /^[^ ].*:$/ { sub(/:$/, ""); print ".SH " toupper($0); next }
    $0 == "" { print ".PP"; next }
    /^  (-|[A-Z][A-Z_]+[ ,]|[A-Z][A-Z_]+$)/ {
      line = substr($0, 3)
      split_at = match(line, /  +/)
      print ".TP"
      if (split_at) {
        print ".B " roff(substr(line, 1, split_at - 1))
        text = substr(line, split_at)
        sub(/^ +/, "", text)
        print roff(text)
      } else {
        print ".B " roff(line)
      }
      next
    }
    /^   / { text = $0; sub(/^ +/, "", text); print roff(text); next }
    { text = $0; sub(/^ +/, "", text); print roff(text) }
  ' <<< "$help"
} > "$out.tmp"
mv "$out.tmp" "$out"
