#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a few seconds.
# Usage: fuzz/run.sh <build folder> [clang++]   (FUZZ_SECONDS=5 by default)
set -euo pipefail
build=${1:?build folder}
compiler=${2:-clang++}
seconds=${FUZZ_SECONDS:-5}
here=$(cd "$(dirname "$0")" && pwd)

cmake -S "$here/targets" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
# Two compilers at a time, the two slots the test takes beside the others.
cmake --build "$build" -j 2 > /dev/null

for target in call_parser_fuzz deep_arguments_fuzz path_check_fuzz; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  if ! "$build/$target" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" "$here/seeds/$target" \
      2> "$build/$target.log"; then
    tail -n 60 "$build/$target.log"
    exit 1
  fi
  grep -E '^#[0-9]+.*DONE' "$build/$target.log" || tail -n 2 "$build/$target.log"
done
