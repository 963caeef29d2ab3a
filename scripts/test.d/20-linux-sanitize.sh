# The same suites under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cmake --preset linux-sanitize >/dev/null
cmake --build --preset linux-sanitize -j "${BRELLIN_JOBS:-2}"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset linux-sanitize -j "${BRELLIN_JOBS:-2}"
