#!/usr/bin/env bash
# Installs what the build needs, builds the programs (no tests, no benchmarks)
# and runs the label service.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCHMARKS=OFF
cmake --build build/release -j "$(nproc)"
# A base directory as an install lays it out, with the simulated spooler the
# demo needs beside the programs.
base=build/release/base
rm -rf "$base"
cmake --install build/release --prefix "$base"
cmake --install build/release --prefix "$base" --component demo
exec scripts/demo.sh "$base" "$@"
