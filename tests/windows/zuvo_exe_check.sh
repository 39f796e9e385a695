#!/usr/bin/env bash
# zuvo.exe's own checks: the download made (CPack's zip), its contents, the DLLs zuvo.exe
# imports (only ones Windows ships), and the game from the unpacked zip end to end under
# Wine (tests/windows/zuvo_exe_e2e.py). WINEPREFIX names the run's prefix.
#
#   tests/windows/zuvo_exe_check.sh [--windows DIR] [--native DIR]     # defaults: build-windows/, build/
set -euo pipefail
. "$(dirname "$0")/../../scripts/lib.sh"
options_common_take "$@"
[ "$#" -eq "$options_taken" ] || { echo "usage: $0 [--windows DIR] [--native DIR]" >&2; exit 2; }

# DLLs every Windows 10 and 11 has; the C and C++ runtimes are linked in.
allowed="kernel32.dll user32.dll gdi32.dll shell32.dll ole32.dll dwmapi.dll winmm.dll msvcrt.dll advapi32.dll winhttp.dll"

scratch_make

(cd "$windows" && cpack -G ZIP >/dev/null)
version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$windows/CPackConfig.cmake")"
zip="$windows/zuvo-$version-windows-x64.zip"
[ -f "$zip" ] || { echo "no $zip" >&2; exit 1; }
unzip -q "$zip" -d "$work/unpacked"

# Exactly zuvo.exe, README.txt, LICENSE and the generated pictures and sounds in data\.
expected="$( { printf '%s\n' zuvo.exe README.txt LICENSE;
               (cd "$native/data" && ls -1 -- *.bmp *.wav | sed 's|^|data/|'); } | sort)"
found="$(cd "$work/unpacked" && find . -type f | sed 's|^\./||' | sort)"
if [ "$found" != "$expected" ]; then
  echo "the zip holds other files than expected:" >&2
  diff <(echo "$expected") <(echo "$found") >&2 || true
  exit 1
fi
for file in "$native"/data/*.bmp "$native"/data/*.wav; do
  cmp -s "$file" "$work/unpacked/data/$(basename "$file")" || { echo "data/$(basename "$file") differs" >&2; exit 1; }
done
echo "zip: $(basename "$zip"), $(echo "$found" | wc -l) files, $(du -k "$zip" | cut -f1) KiB"

imports="$(x86_64-w64-mingw32-objdump -p "$work/unpacked/zuvo.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)"
for dll in $imports; do
  case " $allowed " in
    *" $dll "*) ;;
    *) echo "zuvo.exe imports $dll, which Windows does not ship" >&2; exit 1 ;;
  esac
done
echo "imports: $(echo $imports)"

python3 "$zuvo_root/tests/windows/zuvo_exe_e2e.py" --exe "$work/unpacked/zuvo.exe" \
  --datagen "$native/tools/datagen/zuvo_datagen" --native "$native/zuvo" --native-data "$native/data"
