# The codec and its own tests at 64 bits (native g++, AddressSanitizer and
# UndefinedBehaviorSanitizer): it must stay clean at any pointer size.
set -euo pipefail
cmake --preset codec64 >/dev/null
cmake --build --preset codec64 -j "${BRELLIN_JOBS:-2}"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset codec64 -j "${BRELLIN_JOBS:-2}"
