#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
# The window tests take turns on the display; the others run beside them.
cd build && exec ctest --output-on-failure -j "$(nproc)"
