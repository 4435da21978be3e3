#!/usr/bin/env bash
# A compiler below the floor (one without C++20's std::bit_cast: here the build's own compiler
# held to C++17) stops the configuration with the sentence that names what is needed.
#   tests/build/compiler_floor_test.sh SOURCE_DIR CXX_COMPILER SCRATCH_DIR
set -euo pipefail
source=$1 compiler=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch"
printf '#!/bin/sh\nexec "%s" "$@" -std=c++17\n' "$compiler" >"$scratch/c++17"
chmod +x "$scratch/c++17"
if output=$(cmake -S "$source" -B "$scratch/build" -DCMAKE_CXX_COMPILER="$scratch/c++17" \
                  -DBUILD_TESTING=OFF 2>&1); then
    echo "compiler floor: a compiler without std::bit_cast configured the build"
    exit 1
fi
sentence="Exchange Desk needs a C++20 compiler whose library has std::bit_cast, GCC 11 or clang 13 or newer"
grep -qF "$sentence" <<<"$(tr -s ' \n' ' ' <<<"$output")" ||
    { echo "compiler floor: configuring stopped without the sentence:"; echo "$output"; exit 1; }
echo "compiler floor: a C++17 compiler is told: $sentence"
echo "1 passed, 0 failed"
