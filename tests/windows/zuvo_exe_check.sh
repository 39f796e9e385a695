#!/usr/bin/env bash
# zuvo.exe's own checks: the download made (CPack's zip), its contents (a stripped zuvo.exe
# without the build machine's folders, texts with Windows line ends), the DLLs zuvo.exe
# imports (only ones Windows ships), its command line against the native zuvo's, and the
# game from the unpacked zip end to end under Wine (tests/windows/zuvo_exe_e2e.py).
# WINEPREFIX names the run's prefix.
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

exe="$work/unpacked/zuvo.exe"
if x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.debug_'; then
  echo "zuvo.exe carries debug information" >&2; exit 1
fi
if x86_64-w64-mingw32-nm "$exe" 2>/dev/null | grep -q .; then
  echo "zuvo.exe carries a symbol table" >&2; exit 1
fi
[ -f "$windows/zuvo.exe.debug" ] || { echo "no zuvo.exe.debug beside the build's zuvo.exe" >&2; exit 1; }
for folder in "$zuvo_root" "$windows" "$native"; do
  if grep -q -a -F "$folder" "$exe"; then
    echo "zuvo.exe holds the build machine's folder $folder" >&2; exit 1
  fi
done
for text in README.txt LICENSE; do
  if [ "$(grep -c $'\r$' "$work/unpacked/$text")" != "$(wc -l < "$work/unpacked/$text")" ]; then
    echo "$text has lines without Windows line ends" >&2; exit 1
  fi
done
echo "zuvo.exe: $(du -k "$exe" | cut -f1) KiB, stripped, no build folders; texts with CRLF"

imports="$(x86_64-w64-mingw32-objdump -p "$work/unpacked/zuvo.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)"
for dll in $imports; do
  case " $allowed " in
    *" $dll "*) ;;
    *) echo "zuvo.exe imports $dll, which Windows does not ship" >&2; exit 1 ;;
  esac
done
echo "imports: $(echo $imports)"

# said PROGRAM ARGUMENT...: the exit code, then everything the program printed (Windows'
# line ends made Unix ones), run where the run files are.
said() {
  local code=0 out
  out="$(cd "$work/runs" && "$@" 2>&1)" || code=$?
  printf '%s\n%s\n' "$code" "${out//$'\r'/}"
}

# The command line as the native zuvo reads it: the same report and exit code for every run
# file of the tests (matching, spoiled, cut short, foreign), --help on standard output.
mkdir -p "$work/runs"
cp "$zuvo_root"/tests/game/runs/*.run "$work/runs/"
first="$(ls "$work/runs" | head -n 1)"
head -c 100 "$work/runs/$first" > "$work/runs/cut-short.run"
cp "$zuvo_root/LICENSE" "$work/runs/foreign.run"
for run in "$work"/runs/*.run; do
  name="$(basename "$run")"
  expected="$(said "$native/zuvo" --verify "$name")"
  found="$(said wine "$exe" --verify "$name")"
  if [ "$found" != "$expected" ]; then
    echo "zuvo.exe --verify $name differs from the native zuvo:" >&2
    diff <(echo "$expected") <(echo "$found") >&2 || true
    exit 1
  fi
done
help="$(wine "$exe" --help 2>/dev/null)" || { echo "zuvo.exe --help did not exit with 0" >&2; exit 1; }
[[ "$help" == *"usage: zuvo"* ]] || { echo "zuvo.exe --help printed no usage: $help" >&2; exit 1; }
code=0; wine "$exe" --fly >/dev/null 2>&1 || code=$?
[ "$code" -eq 2 ] || { echo "zuvo.exe --fly exited with $code, not 2" >&2; exit 1; }
echo "command line: --verify of $(ls "$work/runs" | wc -l) run files as the native zuvo, --help, a wrong argument"

python3 "$zuvo_root/tests/windows/zuvo_exe_e2e.py" --exe "$work/unpacked/zuvo.exe" \
  --datagen "$native/tools/datagen/zuvo_datagen" --native "$native/zuvo" --native-data "$native/data"
