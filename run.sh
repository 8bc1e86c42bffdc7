#!/usr/bin/env bash
# Installs the dependencies, builds the editor in Release and starts it.
# Extra arguments go to the editor (a project path opens it).
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target VorlaSamplerEditor
exec build/bin/VorlaSamplerEditor "$@"
