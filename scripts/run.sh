#!/usr/bin/env bash
# Sets up, builds and starts Lessora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec chromium --no-first-run "file://$PWD/dist/builder.html"
