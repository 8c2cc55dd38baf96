#!/usr/bin/env bash
# Builds the two programs as a release in build/package and makes their Debian packages:
# keldrown (the client, with its desktop entry, icons and AppStream data) and
# keldrown-devserver. The client talks to the API origin of VELMORA_API_URL; pass
# -DVELMORA_API_URL=https://… (and the other cache settings) as arguments to change it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh package
build=build/package
# Installing need not build the tests and benchmarks, which are not packaged.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DKELDROWN_WERROR="${KELDROWN_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target keldrown keldrown-devserver
rm -rf "$build/packages"
cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >/dev/null
rm -rf "$build/packages/_CPack_Packages"
echo "Debian packages:"
ls -1 "$PWD/$build/packages/"*.deb
