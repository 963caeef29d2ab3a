# The concurrency test under two thread checkers:
#  - ThreadSanitizer (preset threads64) on a 64-bit build of the inner code (DDS reader, software
#    surfaces): clang's ThreadSanitizer has no i386 runtime, and the plug-in face's host records
#    are 32-bit only.
#  - Helgrind on the i386 unit tests, for the whole road through the entry points. It needs the
#    C library's i386 symbols (libc6-dbg:i386), without which it stops inside pthread_join.
# Both with every decode cut into bands of a row, even for the small fixtures, so the band runner's
# workers are watched too.
set -euo pipefail
jobs=${BRELLIN_JOBS:-2}
cmake --preset threads64 >/dev/null
cmake --build --preset threads64 -j "$jobs"
ctest --preset threads64

export BRELLIN_MIN_BAND_BYTES=1
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs" --target unit_tests
valgrind --tool=helgrind --error-exitcode=3 -q build/linux/unit_tests --gtest_filter='Concurrency.*'
