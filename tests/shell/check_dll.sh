#!/usr/bin/env bash
# The thumbnail provider is a 64-bit DLL that exports the four entry points of an in-process COM
# server and needs only system DLLs: Explorer loads it into its own process, where no runtime of
# ours can be assumed. Argument: the DLL's path.
set -euo pipefail
module=$1
fail() { echo "FAIL: $*"; exit 1; }

dump=$(x86_64-w64-mingw32-objdump -p "$module")
grep -q "^Magic[[:space:]]*020b" <<<"$dump" || fail "not a 64-bit (PE32+) image"
grep -q "^Name .*BrellinThumbnails.dll" <<<"$dump" || fail "export directory name is not BrellinThumbnails.dll"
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
# The version record's strings are UTF-16 in the resource section.
strings -el "$module" | grep -qx "VS_VERSION_INFO" || fail "no version record"
strings -el "$module" | grep -qx "BrellinThumbnails.dll" || fail "the version record names another file"
echo "thumbnail DLL ok"
