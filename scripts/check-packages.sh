#!/usr/bin/env bash
# Checks the Debian packages that scripts/package.sh made: their control data and contents,
# the desktop entry and AppStream data, and an install of each into an empty root, where
# the desktop entry must start the installed client and every icon must have its size.
# Usage: scripts/check-packages.sh [DIR]   (default: build/package/packages)
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build/package/packages}"

bash scripts/setup.sh package
fail() { echo "package check: $*" >&2; exit 1; }
version=$(sed -n 's/^project(keldrown VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
client="$dir/keldrown_${version}_${arch}.deb"
devserver="$dir/keldrown-devserver_${version}_${arch}.deb"
for deb in "$client" "$devserver"; do
  [ -f "$deb" ] || fail "$deb is missing; run scripts/package.sh"
done
client=$(realpath "$client")
devserver=$(realpath "$devserver")
for deb in "$client" "$devserver"; do
  echo "== $deb"
  dpkg-deb --info "$deb"
  dpkg-deb --contents "$deb"
  # The packages hold the programs and the client's desktop data, never tests or benchmarks.
  if dpkg-deb --contents "$deb" | grep -E '(tst_|bench_|fuzz_|\.a$|/include/)'; then
    fail "$deb holds files that are not for users"
  fi
done
dpkg-deb -f "$devserver" Depends | grep -q 'libqt6sql6-sqlite' || fail "the dev server does not depend on its SQLite driver"
dpkg-deb -f "$client" Depends | grep -q 'libqt6widgets6' || fail "the client's library dependencies are missing"
# Every dependency names a Debian package that this machine can satisfy.
DEBIAN_FRONTEND=noninteractive apt-get install --simulate -qq "$client" "$devserver" >/dev/null \
  || fail "the dependencies cannot be satisfied"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
not_root=()
[ "$(id -u)" -eq 0 ] || not_root=(--force-not-root)
# The empty root has none of the libraries, so dpkg warns of every dependency; the host
# provides them, as checked above. Its output is shown only when it fails.
dpkg --root="$root" --log=/dev/null --force-depends "${not_root[@]}" -i "$client" "$devserver" \
  >"$root/dpkg.out" 2>&1 || { cat "$root/dpkg.out" >&2; fail "dpkg could not install the packages"; }
for p in keldrown keldrown-devserver; do
  dpkg --root="$root" -s "$p" | grep -q '^Status: install ok' || fail "$p did not install into $root"
done

application_id=studio.ferncastle.keldrown
share="$root/usr/share"
entry="$share/applications/$application_id.desktop"
metainfo="$share/metainfo/$application_id.metainfo.xml"
desktop-file-validate "$entry"
appstreamcli validate --no-net "$metainfo"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

exec_line=$(sed -n 's/^Exec=//p' "$entry")
program=${exec_line%% *}
[[ "$program" == /* ]] || program="/usr/bin/$program"
[ -x "$root$program" ] || fail "Exec=$exec_line does not name an installed program"
[ "$program" = /usr/bin/keldrown ] || fail "Exec=$exec_line does not start the client"
# The packaged client runs on this machine: every library it needs is found.
if ldd "$root$program" | grep 'not found'; then fail "$program misses libraries"; fi

icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 24 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$icon.png"
  file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a ${size}x${size} PNG"
done
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the scalable icon is missing"
echo "packages check out: $(basename "$client") $(basename "$devserver")"
