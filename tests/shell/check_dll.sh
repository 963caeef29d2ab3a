#!/usr/bin/env bash
# The shell DLL exports the four entry points of an in-process COM server and needs only system
# DLLs: Explorer and every WIC program load it into their own process, where no runtime of ours
# can be assumed. Arguments: the DLL's path and its bits, 64 (the default) or 32.
set -euo pipefail
module=$1
bits=${2:-64}
fail() { echo "FAIL: $*"; exit 1; }

if [ "$bits" = 32 ]; then
  dump=$(i686-w64-mingw32-objdump -p "$module")
  grep -q "^Magic[[:space:]]*010b" <<<"$dump" || fail "not a 32-bit (PE32) image"
else
  dump=$(x86_64-w64-mingw32-objdump -p "$module")
  grep -q "^Magic[[:space:]]*020b" <<<"$dump" || fail "not a 64-bit (PE32+) image"
fi
grep -q "^Name .*BrellinShell.dll" <<<"$dump" || fail "export directory name is not BrellinShell.dll"
names=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | grep -E '^\s*\[' | grep -v Table |
  awk '{print $NF}' | sort)
[ "$names" = "$(printf '%s\n' DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer)" ] ||
  fail "exports differ: $names"
for dll in $(grep "DLL Name:" <<<"$dump" | awk '{print toupper($3)}' | sort -u); do
  case "$dll" in
    KERNEL32.DLL | USER32.DLL | GDI32.DLL | MSVCRT.DLL | ADVAPI32.DLL | SHELL32.DLL | OLE32.DLL) ;;
    *) fail "imports a non-system DLL: $dll" ;;
  esac
done
# The version record's strings are UTF-16 in the resource section; the registry rows plain text.
strings -el "$module" | grep -qx "VS_VERSION_INFO" || fail "no version record"
strings -el "$module" | grep -qx "BrellinShell.dll" || fail "the version record names another file"
grep -qF "Instance\{2c7648aa-6669-4d78-a5de-da3415d929be}" <<<"$(strings "$module")" || fail "no registry rows"
echo "shell DLL ok ($bits-bit)"
