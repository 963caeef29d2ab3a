# The concurrency test under two thread checkers:
#  - ThreadSanitizer on a 64-bit build of the inner code (DDS reader, software surfaces) with the
#    test, compiled here directly: clang's ThreadSanitizer has no i386 runtime, and the plug-in
#    face's host records are 32-bit only.
#  - Helgrind on the i386 unit tests, for the whole road through the entry points. It needs the
#    C library's i386 symbols (libc6-dbg:i386), without which it stops inside pthread_join.
set -euo pipefail
# Both with every decode cut into bands of a row, even for the small fixtures, so the band runner's
# workers are watched too.
export BRELLIN_MIN_BAND_BYTES=1
jobs=${BRELLIN_JOBS:-2}
out=build/threads64
mkdir -p "$out"

gtest=/usr/src/googletest/googletest
flags=(-std=c++17 -O1 -g -fsanitize=thread -Wall -Wextra -Werror -I. -I"$gtest/include" -pthread)
if [ ! -f "$out/gtest.a" ]; then
  clang++ "${flags[@]/-Werror/}" -w -I"$gtest" -c "$gtest/src/gtest-all.cc" -o "$out/gtest-all.o"
  clang++ "${flags[@]/-Werror/}" -w -I"$gtest" -c "$gtest/src/gtest_main.cc" -o "$out/gtest_main.o"
  ar rcs "$out/gtest.a" "$out/gtest-all.o" "$out/gtest_main.o"
fi
# The inner code of cmake/sources.cmake: the graphics layer holds no host record, so it builds 64-bit.
cmake -DLIST=BRELLIN_INNER_SOURCES -DOUTPUT="$out/inner_sources.txt" -P cmake/write_source_list.cmake
mapfile -t sources <"$out/inner_sources.txt"
sources+=(tests/unit/concurrency_test.cpp)
objects=()
compiles=()
for source in "${sources[@]}"; do
  object="$out/$(echo "$source" | tr / _).o"
  objects+=("$object")
  if [ ! -f "$object" ] || [ "$source" -nt "$object" ] || [ -n "$(find dds parallel graphics -name '*.h' -newer "$object" | head -1)" ]; then
    echo "clang++ -fsanitize=thread $source"
    clang++ "${flags[@]}" -DBRELLIN_FIXTURES_DIR="\"$PWD/tests/fixtures\"" -c "$source" -o "$object" &
    compiles+=($!)
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  fi
done
# Each compile's own status: a bare wait would answer 0 whatever the last ones did.
for compile in "${compiles[@]}"; do wait "$compile"; done
clang++ -fsanitize=thread -pthread "${objects[@]}" "$out/gtest.a" -o "$out/concurrency_tests"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$out/concurrency_tests" --gtest_filter='Concurrency.*'

cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs" --target unit_tests
valgrind --tool=helgrind --error-exitcode=3 -q build/linux/unit_tests --gtest_filter='Concurrency.*'
