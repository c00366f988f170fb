#!/usr/bin/env bash
# Builds the Debian package into a scratch folder and checks its name, version, computed
# run-time dependencies and contents (the expected files under /usr).
# Usage: check_package.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 version=$3
here=$(dirname "$0")
out=$(mktemp -d "$build/package-check.XXXXXX")
trap 'rm -rf "$out"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=("$out"/miravell_"$version"_*.deb)
[ -f "${deb[0]}" ] || { echo "no miravell_${version}_*.deb in the output:"; ls "$out"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = miravell ] || { echo "wrong package name"; exit 1; }
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "wrong version: $(dpkg-deb -f "$deb" Version)"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libsdl2-2.0-0 libsndfile1 libc6; do
  [[ ", $depends," == *", $lib "* ]] || { echo "Depends lacks $lib: $depends"; exit 1; }
done

actual=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./|/|' | sort)
expected=$(sed 's|^|/usr/|' "$here/expected_files" | sort)
if [ "$actual" != "$expected" ]; then
  echo "The package does not hold the expected files:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "package: $(basename "$deb"), $(echo "$actual" | wc -l) files; Depends: $depends"
