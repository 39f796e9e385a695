#!/usr/bin/env bash
# The package stage: checks the Debian package made from the native build (build/, or the one
# named by --native DIR, configured here):
#  - lintian: no error and no warning; what else it says is explained in the package's
#    lintian overrides (packaging/lintian-overrides) or shown here;
#  - the desktop entry (desktop-file-validate), the AppStream metainfo (appstreamcli
#    validate --no-net) and the manual page (man renders it without a warning);
#  - then for real, on this machine, which must be a disposable one (root or sudo): dpkg -i,
#    the installed game played through the end-to-end test started by the desktop entry's
#    Exec line exactly as written, dpkg -r, and no file of the package left behind.
#
#   scripts/stages/package.sh [--native DIR]
set -euo pipefail
. "$(dirname "$0")/../lib.sh"
options_common_take "$@"
say() { echo "package stage: $*"; }
fail() { echo "package stage: FAILED: $*" >&2; exit 1; }

version=$(dpkg-parsechangelog -l "$zuvo_root/packaging/changelog" -S Version)
deb="$native/zuvo_${version}_$(dpkg --print-architecture).deb"
# What the package holds, then the package (the package target would build the whole tree).
(cd "$zuvo_root" && cmake --preset native -B "$native" >/dev/null)
cmake --build "$native" -j"$jobs" --target zuvo zuvo_icons
(cd "$native" && cpack -G DEB)
[ -f "$deb" ] || fail "no $deb"
scratch_make
dpkg-deb -x "$deb" "$work/root"

say "lintian"
lintian --fail-on error,warning --display-info --pedantic --display-experimental "$deb" ||
  fail "lintian reports an error or a warning"

say "desktop entry, AppStream metainfo, manual page"
mapfile -t entries < <(find "$work/root/usr/share/applications" -name '*.desktop')
[ ${#entries[@]} -eq 1 ] || fail "not one desktop entry: ${entries[*]}"
remarks=$(desktop-file-validate "${entries[0]}") || fail "desktop-file-validate: $remarks"
[ -z "$remarks" ] || fail "desktop-file-validate: $remarks"
appstreamcli validate --no-net --pedantic "$work"/root/usr/share/metainfo/*.metainfo.xml ||
  fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$work/root" || fail "appstreamcli validate-tree"
page="$work/root/usr/share/man/man6/zuvo.6.gz"
MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$work/page.txt" 2>"$work/page.err" ||
  fail "man cannot render $page"
[ ! -s "$work/page.err" ] || { cat "$work/page.err" >&2; fail "man warns about $page"; }
grep -q "^CONTROLS" "$work/page.txt" && grep -q "^FILES" "$work/page.txt" &&
  grep -q "^ENVIRONMENT" "$work/page.txt" || fail "the manual page lacks a section"

say "installing, playing and removing the package on this machine"
if dpkg-query -W -f='${Status}' zuvo 2>/dev/null | grep -q "ok installed"; then
  say "removing the zuvo package already installed"
  as_root dpkg -r zuvo >/dev/null
fi
# Every path the package holds, and the files under its top directories before it came.
dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's:/$::' | sort >"$work/paths"
tops=(/usr/games /usr/lib/games /usr/share/games /usr/share/applications /usr/share/metainfo
      /usr/share/icons/hicolor /usr/share/man/man6 /usr/share/doc/zuvo /usr/share/lintian/overrides)
listing() {
  # Caches the desktop's triggers keep up to date are not the package's.
  { find "${tops[@]}" 2>/dev/null || true; } |
    grep -v -e '/icon-theme\.cache$' -e '/mimeinfo\.cache$' | sort
}
listing >"$work/before"
while read -r path; do
  [ -z "$path" ] || [ -d "$path" ] || [ ! -e "$path" ] || fail "$path exists before installing"
done <"$work/paths"
installed=yes
on_exit '[ -z "$installed" ] || as_root dpkg -r zuvo >/dev/null 2>&1'
as_root dpkg -i "$deb"
desktop=$(dpkg -L zuvo | grep '^/usr/share/applications/.*\.desktop$')
binary=$(dpkg -L zuvo | grep '^/usr/lib/games/zuvo/zuvo$')
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
say "the desktop entry starts: $exec_line"
python3 "$zuvo_root/tests/e2e/zuvo_e2e.py" --zuvo "$binary" --data /usr/share/games/zuvo \
  --datagen "$native/tools/datagen/zuvo_datagen" --scenario package --exec "$exec_line"
as_root dpkg -r zuvo
installed=""
dpkg-query -W -f='${Status}' zuvo 2>/dev/null | grep -q "ok installed" && fail "zuvo still installed"
listing >"$work/after"
if ! diff "$work/before" "$work/after"; then
  fail "the files under the package's directories differ before installing and after removing"
fi
say "$(wc -l <"$work/paths") paths in the package; $(wc -l <"$work/before") files and" \
    "directories under its directories before installing, the same after removing"
say "passed"
