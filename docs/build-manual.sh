#!/usr/bin/env bash
# Builds the manual: the hand-written chapters of docs/manual, the command-line
# tool's own usage and parameter reference, and the screenshots, through
# pandoc (Markdown to HTML) and weasyprint (HTML to PDF).
#
#   build-manual.sh SOURCE_DIR WORK_DIR SHOTS_DIR VORLA OUTPUT_PDF
#
# SHOTS_DIR may be empty or missing: pictures that were not taken are named
# in the text instead. A failing `vorla params --markdown` leaves a visible
# note in place of the parameter reference.
set -euo pipefail

if [ "$#" -ne 5 ]; then
  echo "usage: $0 SOURCE_DIR WORK_DIR SHOTS_DIR VORLA OUTPUT_PDF" >&2
  exit 2
fi
source_dir=$(cd "$1" && pwd) work=$2 shots=$3 vorla=$4 output=$5

for tool in pandoc weasyprint; do
  if ! command -v "$tool" >/dev/null; then
    echo "error: the manual needs $tool; run scripts/setup.sh" >&2
    exit 1
  fi
done

rm -rf "$work"
mkdir -p "$work/generated" "$work/shots"
work=$(cd "$work" && pwd)
if [ -d "$shots" ]; then
  cp "$shots"/*.png "$work/shots/" 2>/dev/null || true
fi

# The command-line tool describes itself.
{
  echo '```'
  "$vorla" --help
  echo '```'
} >"$work/generated/command-line-usage.md"

if "$vorla" params --markdown >"$work/generated/parameter-reference.md" 2>"$work/generated/params.err" \
  && [ -s "$work/generated/parameter-reference.md" ]; then
  :
else
  cat >"$work/generated/parameter-reference.md" <<'NOTE'
::: note
**The parameter reference is missing from this build of the manual:** the
command `vorla params --markdown`, which writes it from the program's own
description of every parameter, was not available when the manual was built.
The rows of the three panel sections are described in the chapter on the
parameter panels.
:::
NOTE
fi

# Chapters in reading order; "generated/NAME" entries come from this build.
inputs=()
while IFS= read -r line; do
  line=${line%%#*}
  line=$(echo "$line" | tr -d '[:space:]')
  [ -z "$line" ] && continue
  case "$line" in
    generated/*) inputs+=("$work/$line") ;;
    *) inputs+=("$source_dir/$line") ;;
  esac
done <"$source_dir/chapters.txt"

cp "$source_dir/manual.css" "$work/manual.css"
# Run beside the pictures: the HTML and the picture check use relative paths.
cd "$work"
pandoc --from markdown-smart --to html5 --standalone --toc --toc-depth=2 \
  --metadata-file="$source_dir/metadata.yaml" \
  --lua-filter="$source_dir/missing-pictures.lua" \
  --css manual.css \
  --output manual.html "${inputs[@]}"
weasyprint manual.html manual.pdf
mkdir -p "$(dirname "$output")"
mv manual.pdf "$output"
