#!/usr/bin/env bash
# Builds the fuzz targets with clang and the sanitizers, then runs each for SECONDS seconds.
# Fails when a target crashes or a sanitizer reports; the failing input is kept in BUILD/fuzz/artifacts.
# usage: fuzz/run.sh SECONDS      build folder: $ZELTRA_FUZZ_BUILD_DIR, or build-fuzz/ in the source tree
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELTRA_FUZZ_BUILD_DIR:-$root/build-fuzz}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DZELTRA_BUILD_FUZZ=ON -DZELTRA_BUILD_TESTS=OFF -DZELTRA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=all" >/dev/null
cmake --build "$build" -j2 --target fuzz_receive_path fuzz_preset_loader fuzz_firmware_package fuzz_update_mail fuzz_filter_text seed_corpus

out=$build/fuzz
rm -rf "$out/seeds"
"$out/seed_corpus" "$out/seeds"
mkdir -p "$out/artifacts"

# target, seed folder, longest input
targets=(
  "fuzz_receive_path receive 16640"
  "fuzz_preset_loader preset 6000"
  "fuzz_firmware_package firmware 4096"
  "fuzz_update_mail update_mail 8192"
  "fuzz_filter_text filter_text 4096"
)

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for entry in "${targets[@]}"; do
  read -r target seeds maxLen <<<"$entry"
  corpus=$out/corpus/$target
  mkdir -p "$corpus"
  echo "== $target: $seconds s"
  if ! "$out/$target" -max_total_time="$seconds" -max_len="$maxLen" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$out/artifacts/$target-" "$corpus" "$out/seeds/$seeds"; then
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs in $out/artifacts)" >&2
  exit 1
fi
echo "fuzz: no crash"
