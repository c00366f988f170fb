#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks that it holds exactly the expected
# files under the configured prefix, and that the desktop entry and the metadata validate.
# Usage: check_install.sh CMAKE BUILD_DIR PREFIX
set -euo pipefail
cmake=$1 build=$2 prefix=$3
here=$(dirname "$0")
dest=$(mktemp -d "$build/install-check.XXXXXX")
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" "$cmake" --install "$build" >/dev/null
root="$dest$prefix"
actual=$(cd "$dest" && find . ! -type d | sed 's|^\./|/|' | sort)
expected=$(sed "s|^|$prefix/|; s|//*|/|g" "$here/expected_files" | sort)
if [ "$actual" != "$expected" ]; then
  echo "The install into DESTDIR does not hold the expected files:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi

app=example.ostrelin.Miravell
desktop-file-validate "$root/share/applications/$app.desktop"
appstreamcli validate --no-net "$root/share/metainfo/$app.metainfo.xml" >/dev/null ||
  { appstreamcli validate --no-net "$root/share/metainfo/$app.metainfo.xml"; exit 1; }

# The entry starts the installed program and names the installed icon.
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/share/applications/$app.desktop")
icon_name=$(sed -n 's/^Icon=//p' "$root/share/applications/$app.desktop")
[ -x "$root/bin/$exec_name" ] || { echo "Exec=$exec_name is not the installed program"; exit 1; }
[ -f "$root/share/icons/hicolor/48x48/apps/$icon_name.png" ] || { echo "Icon=$icon_name is not installed"; exit 1; }
# On X11 a dock ties the window to its entry by the window's class, which Qt takes from the program's name.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$root/share/applications/$app.desktop")
[ "$wm_class" = "$exec_name" ] || { echo "StartupWMClass=$wm_class is not the program's name $exec_name"; exit 1; }
echo "install: $(echo "$actual" | wc -l) files under $prefix, entry and metadata valid"
