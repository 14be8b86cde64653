#!/bin/bash
# Every manual page renders without a warning, as groff and man-db read it:
#   render_test.sh PAGE...
set -u
if ! command -v groff >/dev/null; then
  echo "groff is not installed: the pages were not checked"
  exit 77
fi
failed=0
for page in "$@"; do
  warnings=$({
    groff -man -ww -z "$page"
    if command -v man >/dev/null; then
      MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null
    fi
  } 2>&1)
  if [ -n "$warnings" ]; then
    printf '%s:\n%s\n' "$page" "$warnings"
    failed=1
  fi
done
exit $failed
