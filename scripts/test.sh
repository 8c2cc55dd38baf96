#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole suite.
# Usage: scripts/test.sh [preset]   (default: "default"; "sanitize" adds ASan + UBSan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

bash scripts/setup.sh
# CI keeps the build warning-clean.
cmake --preset "$preset" -DKELDROWN_WERROR="${KELDROWN_WERROR:-OFF}" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
