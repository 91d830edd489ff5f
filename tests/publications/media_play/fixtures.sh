#!/usr/bin/env bash
# The sounds and the video of the publication, made afresh for the run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../../scripts/make-test-media.sh" "$1/pub"
