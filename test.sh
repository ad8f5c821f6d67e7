#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the test suite, the installed tree and the
# Debian package, the test suite again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# link tests under ThreadSanitizer, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
ctest --test-dir build -j2 --output-on-failure
# What gets installed: the tree of `cmake --install` and the Debian package.
bash scripts/check-install.sh build

# Every test again under AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer. The
# suppressions name only what system libraries keep until the process ends.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTRA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake --build build-asan -j2
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-asan -j2 --output-on-failure

# The link's threads under ThreadSanitizer.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTRA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -g"
cmake --build build-tsan -j2 --target link_table_test link_end_to_end_test cli_test cli_on_demand_test
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --test-dir build-tsan -j2 --output-on-failure \
  -R '^(ParamTableTest|ReceiveParserTest|LinkHealthTest|LinkEndToEnd|ConfirmedJobs|FirmwareUpgrade|OnDemandLink|TwoLinks|Cli)'

bash fuzz/run.sh 30
