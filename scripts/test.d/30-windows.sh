# The Windows DLL, tested under wine on a 24-bit virtual display.
set -euo pipefail
cmake --preset windows >/dev/null
cmake --build --preset windows -j "${BRELLIN_JOBS:-2}"
bash scripts/wine-session.sh 24 ctest --preset windows
