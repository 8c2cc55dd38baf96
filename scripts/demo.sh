#!/usr/bin/env bash
# Installs what is missing, builds the two programs, starts keldrown-devserver on loopback,
# tells how to sign in and opens the client. The server stops when the window closes.
# Arguments go to the server, e.g. --busy-server lobby.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target keldrown keldrown-devserver

port=8787 # the port of the default VELMORA_API_URL
data="build/devserver-data"
log="build/devserver.log"
mkdir -p -m 700 "$data" # as the server makes it: readable by its owner only
touch "$log" && chmod 600 "$log" # it holds the demo password
fresh=false
[ -z "$(ls -A "$data")" ] && fresh=true
build/default/devserver/keldrown-devserver --port "$port" --data "$data" "$@" >>"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT

# A first start hashes the demo passwords before it listens, which takes seconds on a busy
# machine; the password lines below need the server to have printed its own.
healthy=false
for _ in $(seq 1 600); do
  if curl -fsS "http://127.0.0.1:$port/api/v1/health" >/dev/null 2>&1; then healthy=true; break; fi
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ "$healthy" = true ] || { echo "keldrown-devserver did not start; see $log" >&2; exit 1; }

# The server prints a generated password only on the start that creates its data. A password
# that was chosen is noted in the log the same way, so later starts can point at either.
chosen=""
[ -n "${KELDROWN_DEMO_PASSWORD:-}" ] && chosen="the value of KELDROWN_DEMO_PASSWORD"
for arg in "$@"; do [[ "$arg" == --demo-password* ]] && chosen="the one given with --demo-password"; done
password_line() {
  local line
  line=$(grep -n 'demo password for' "$log" | tail -n 1)
  [ -n "$line" ] && echo "$line"
}
if [ "$fresh" = true ] && [ -n "$chosen" ]; then
  echo "demo password for admin, moderator and player: $chosen on the first start with $data" >>"$log"
fi
echo
echo "Sign in as admin (all rights), moderator (fewer rights) or player (not staff: refused);"
echo "the README lists the other demo accounts."
if [ "$fresh" = true ] && [ -n "$chosen" ]; then
  echo "The password of every demo account is $chosen."
elif found=$(password_line); then
  echo "The password of every demo account, set when $data was created ($log line ${found%%:*}):"
  echo "  ${found#*:}"
else
  echo "The password of every demo account is the one chosen when $data was created (KELDROWN_DEMO_PASSWORD)."
fi
echo "To choose a new one: rm -r $data, then KELDROWN_DEMO_PASSWORD=... scripts/demo.sh"
echo

build/default/client/shell/keldrown
