#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the test suite, the installed tree and the
# Debian package, the test suite again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# link and command-line tests under ThreadSanitizer, and a short run of each fuzz target. Ends with
# the time of each stage, also when one fails.
set -euo pipefail
cd "$(dirname "$0")"

# Every build compiles through ccache. Paths are hashed relative to this checkout, so a clone in
# another folder finds what an earlier build of the same sources left in the cache.
export CMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# The skin's resource code carries the pictures' times: those of their last commit, not of the clone.
QT_RCC_SOURCE_DATE_OVERRIDE=$(git log -1 --format=%ct -- res 2>/dev/null) || true
[ -z "$QT_RCC_SOURCE_DATE_OVERRIDE" ] || export QT_RCC_SOURCE_DATE_OVERRIDE

stage_names=()
stage_seconds=()
stage=""
stage_start=0

# run_stage NAME COMMAND...: runs COMMAND as the stage NAME and notes its time.
run_stage() {
  stage=$1 stage_start=$SECONDS
  shift
  "$@"
  stage_names+=("$stage")
  stage_seconds+=($((SECONDS - stage_start)))
  stage=""
}

print_stage_times() {
  local i
  echo
  printf '%-16s %7s\n' stage seconds
  for i in "${!stage_names[@]}"; do
    printf '%-16s %7d\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
  done
  [ -z "$stage" ] || printf '%-16s %7d  failed\n' "$stage" $((SECONDS - stage_start))
  printf '%-16s %7d\n' total "$SECONDS"
}
trap print_stage_times EXIT

plain_build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j2
}

# Every test again under AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer, fewer
# at once as each takes more of a core. The suppressions name only what system libraries keep until
# the process ends.
asan_build() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTRA_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake --build build-asan -j2
}
asan_tests() {
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    ctest --test-dir build-asan -j2 --output-on-failure
}

# The link's threads, the command-line tool's, the broker connection's and the agent's, under ThreadSanitizer.
tsan_build() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTRA_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -g"
  cmake --build build-tsan -j2 --target tests_link tests_cli tests_broker tests_agent
}
tsan_tests() {
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --test-dir build-tsan -j4 --output-on-failure \
    -R '^(ParamTableTest|ReceiveParserTest|LinkHealthTest|LinkEndToEnd|ConfirmedJobs|FirmwareUpgrade|OnDemandLink|TwoLinks|Cli|Mosquitto|Fleet|UnitAgentTest|AgentBrokerTest)'
}

run_stage dependencies bash scripts/install-deps.sh
run_stage build plain_build
# Most tests spend their time waiting on the simulated unit and on timeouts, so ctest runs more of
# them at once than there are cores.
run_stage tests ctest --test-dir build -j6 --output-on-failure
# What gets installed: the tree of `cmake --install` and the Debian package.
run_stage install-check bash scripts/check-install.sh build
run_stage asan-build asan_build
run_stage asan-tests asan_tests
run_stage tsan-build tsan_build
run_stage tsan-tests tsan_tests
run_stage fuzz bash fuzz/run.sh 30
