#!/usr/bin/env bash
# Installs the dependencies, builds the editor in Release and starts it.
# Without arguments it opens the demo instrument; arguments go to the editor
# unchanged (a project path opens it).
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target VorlaSamplerEditor vorla_demo
# The manual that F1 opens; the editor says so when it is missing.
cmake --build build -j"$(nproc)" --target manual || echo "note: the manual document.pdf was not built" >&2
if [ "$#" -eq 0 ]; then
  set -- "$PWD/build/examples/Demo/Demo.vx2"
fi
exec build/bin/VorlaSamplerEditor "$@"
