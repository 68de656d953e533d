#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
# One slot a core: each test takes as many slots as the cores it keeps busy, so that no more run
# side by side than the machine carries.
cd build && exec ctest --output-on-failure -j "$(nproc)"
