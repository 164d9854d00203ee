#!/usr/bin/env bash
# Builds every target (programs, libraries, tests, benchmarks) with clang in
# build/clang, warnings as errors, to keep the tree buildable by both of
# Debian's compilers. Building is the check: the suite runs in the GCC builds.
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG=-O0 -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DTW_WERROR=ON
cmake --build build/clang -j "$(nproc)"
