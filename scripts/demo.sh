#!/usr/bin/env bash
# Installs what is missing, builds, starts keldrown-devserver on loopback and opens the client.
# The server stops when the window closes. Arguments go to the server, e.g. --busy-server lobby.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

port=8787 # the port of the default VELMORA_API_URL
data="build/devserver-data"
mkdir -p "$data"
build/default/devserver/keldrown-devserver --port "$port" --data "$data" "$@" 2>>build/devserver.log &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
  if curl -fsS "http://127.0.0.1:$port/api/v1/health" >/dev/null 2>&1; then break; fi
  kill -0 "$server" 2>/dev/null || { echo "keldrown-devserver did not start; see build/devserver.log" >&2; exit 1; }
  sleep 0.1
done

build/default/client/shell/keldrown
