# The Direct3D 9 backend on a 16-bit virtual display: IDP_Init must refuse the R5G6B5 desktop.
# Uses the Windows build made by 30-windows.sh.
set -euo pipefail
cmake --build --preset windows -j "${BRELLIN_JOBS:-2}" >/dev/null
output=$(BRELLIN_EXPECT_DISPLAY_DEPTH=16 bash scripts/wine-session.sh 16 \
  bash scripts/wine-run.sh ./build/windows/windows_tests.exe --gtest_filter='Direct3D9SixteenBit*' 2>&1) || {
  echo "$output"
  exit 1
}
echo "$output"
# A skipped test means the expectation never reached the test program.
if ! grep -q '^\[  PASSED  \] 1 test' <<<"$output" || grep -q 'SKIPPED' <<<"$output"; then
  echo "the 16-bit display test did not run" >&2
  exit 1
fi
