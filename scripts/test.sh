#!/usr/bin/env bash
# Sets up the machine, builds both targets and runs every test suite. Fails when any suite fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh
export BRELLIN_JOBS=${BRELLIN_JOBS:-$(nproc)}

failed=()
for step in scripts/test.d/*.sh; do
  echo "=== ${step##*/}"
  if ! bash "$step"; then
    failed+=("${step##*/}")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "All test suites passed."
