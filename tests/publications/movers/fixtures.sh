#!/usr/bin/env bash
# The cartoon of the publication, joined from its frames by folio-pack.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"${FOLIO_PACK:?folio-pack}" cartoon build "$here"/frames/1.png "$here"/frames/2.png \
  "$here"/frames/3.png -o "$1/pub/walk.cartoon"
