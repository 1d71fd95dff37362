#!/bin/sh
# Splits a sample deck with slide jumps at two slides a piece and follows the links between the
# pieces in LibreOffice. Exit 77 (skipped) when LibreOffice or its Python bridge is missing.
# Usage: split_and_follow.sh DRENNIC_SPLIT SAMPLE_DECK
set -e
command -v soffice >/dev/null 2>&1 || exit 77
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import uno' 2>/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$2" "$work/Links.pptx"
"$1" -q -n 2 -o "$work/out" "$work/Links.pptx"
cd "$work"
/usr/bin/python3 "$(dirname "$0")/follow_piece_links.py" Links.pptx out/Links-0001.pptx out/Links-0002.pptx out/Links-0003.pptx
