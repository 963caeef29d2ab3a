# The Linux i386 build and its suites.
set -euo pipefail
cmake --preset linux >/dev/null
cmake --build --preset linux -j "${BRELLIN_JOBS:-2}"
ctest --preset linux -j "${BRELLIN_JOBS:-2}"
