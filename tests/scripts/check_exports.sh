#!/usr/bin/env bash
# The module exports exactly the 21 entry points, at ordinals 1 to 21, and needs only system DLLs.
# Arguments: module path, target system name.
set -euo pipefail
module=$1
system=$2

expected=(IDP_Init IDP_Free IDP_GetPlugInInfo IDP_ShowPlugInDialog IDP_GetError IDP_OpenImage
  IDP_CloseImage IDP_GetImageInfo IDP_GetPageInfo IDP_IsAutoRotated IDP_PageDecode IDP_PageDecodeStart
  IDP_PageDecodeStep IDP_PageDecodeStop IDP_Help IDP_CreateView IDP_PreTranslateMessage IDP_ErrorHandler
  IDP_FormatInfoChanged IDP_GetMetadataList IDP_GetSupportedMetadata)

fail() { echo "FAIL: $*"; exit 1; }

if [ "$system" = Windows ]; then
  dump=$(i686-w64-mingw32-objdump -p "$module")
  grep -q "^Name .*Brellin.dll" <<<"$dump" || fail "export directory name is not Brellin.dll"
  grep -q "Ordinal Base[[:space:]]*1" <<<"$dump" || fail "ordinal base is not 1"
  # Rows of the name table: "[index] Name" where ordinal = index + base.
  names=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | grep -E '^\s*\[' | grep -v Table |
    sed -E 's/^\s*\[\s*([0-9]+)\]\s+(\S+).*/\1 \2/' | sort -n)
  [ "$(wc -l <<<"$names")" -eq 21 ] || fail "expected 21 exported names, found: $names"
  for i in "${!expected[@]}"; do
    grep -qx "$i ${expected[$i]}" <<<"$names" || fail "${expected[$i]} is not at ordinal $((i + 1))"
  done
  dlls=$(grep "DLL Name:" <<<"$dump" | awk '{print toupper($3)}' | sort -u)
  for dll in $dlls; do
    case "$dll" in
      KERNEL32.DLL | USER32.DLL | GDI32.DLL | MSVCRT.DLL | ADVAPI32.DLL) ;;
      *) fail "imports a non-system DLL: $dll" ;;
    esac
  done
  grep -qi "d3dx9" <<<"$dump" && fail "the module must not import the texture library"
else
  exported=$(nm -D --defined-only "$module" | awk '$2 ~ /^[TtDdBbRrWwVvi]$/ {print $3}' | sort)
  [ "$exported" = "$(printf '%s\n' "${expected[@]}" | sort)" ] || fail "exports differ: $exported"
  file "$module" | grep -q "ELF 32-bit" || fail "not a 32-bit shared object"
fi
echo "exports ok"
