#!/usr/bin/env bash
# Takes the manual's screenshots: the editor, started on a private X display
# with a throw-away HOME (tests/run-under-xvfb.sh), opens the project and
# pictures its windows into OUT_DIR.
#
#   take-screenshots.sh SHOTS_PROGRAM PROJECT OUT_DIR
set -euo pipefail
if [ "$#" -ne 3 ]; then
  echo "usage: $0 SHOTS_PROGRAM PROJECT OUT_DIR" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$3"
rm -f "$3"/*.png
exec "$here/../tests/run-under-xvfb.sh" "$1" "$2" "$3"
