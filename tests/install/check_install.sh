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

# Every language of res/translations has its texts in the entry and the metadata, and the English
# ones are the source's, line for line.
source=$(cd "$here/../.." && pwd)
entry="$root/share/applications/$app.desktop"
metainfo="$root/share/metainfo/$app.metainfo.xml"
diff <(grep -Ev '^[A-Za-z]+\[' "$entry") "$source/packaging/$app.desktop" ||
  { echo "the installed entry's English lines differ from packaging/$app.desktop"; exit 1; }
languages=$(cd "$source/res/translations" && ls miravell_*.ts | sed 's/^miravell_//; s/\.ts$//')
[ -n "$languages" ] || { echo "no translations in res/translations"; exit 1; }
for language in $languages; do
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key\[$language\]=." "$entry" || { echo "the entry has no $key[$language]"; exit 1; }
  done
  for element in name summary p li caption; do
    english=$(grep -c "<$element>" "$metainfo" || true)
    translated=$(grep -c "<$element xml:lang=\"$language\">" "$metainfo" || true)
    [ "$english" = "$translated" ] ||
      { echo "the metadata has $translated <$element> in $language for $english in English"; exit 1; }
  done
done

# The entry starts the installed program and names the installed icon.
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/share/applications/$app.desktop")
icon_name=$(sed -n 's/^Icon=//p' "$root/share/applications/$app.desktop")
[ -x "$root/bin/$exec_name" ] || { echo "Exec=$exec_name is not the installed program"; exit 1; }
[ -f "$root/share/icons/hicolor/48x48/apps/$icon_name.png" ] || { echo "Icon=$icon_name is not installed"; exit 1; }
# On X11 a dock ties the window to its entry by the window's class, which Qt takes from the program's name.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$root/share/applications/$app.desktop")
[ "$wm_class" = "$exec_name" ] || { echo "StartupWMClass=$wm_class is not the program's name $exec_name"; exit 1; }
echo "install: $(echo "$actual" | wc -l) files under $prefix, entry and metadata valid in English and" $languages
