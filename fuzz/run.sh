#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time: the
# image readers from the test fixtures, the text shaping path from the texts
# in fuzz/text_seeds, the item table reader from its spreadsheet fixtures.
# Any crash fails the run.
#   fuzz/run.sh <build dir>        (FUZZ_SECONDS sets the time per target, 20 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: fuzz/run.sh <build dir>}
seconds=${FUZZ_SECONDS:-20}
fixtures="$root/tests/core/images/fixtures"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPRICELIST_BUILD_APP=OFF -DPRICELIST_BUILD_TESTS=OFF -DPRICELIST_BUILD_BENCHMARKS=OFF \
    -DPRICELIST_FUZZ=ON
cmake --build "$build" --parallel "$(nproc)" --target png_reader_fuzzer jpeg_reader_fuzzer gif_reader_fuzzer \
    text_shaping_fuzzer item_table_reader_fuzzer

failed=()
for reader in png jpeg gif; do
    case $reader in
        png) extensions=(png) ;;
        jpeg) extensions=(jpg jpeg) ;;
        gif) extensions=(gif) ;;
    esac
    # The fuzzer adds what it finds to its corpus: give it a copy.
    corpus="$build/corpus/$reader"
    artifacts="$build/artifacts/$reader"
    rm -rf "$corpus"
    mkdir -p "$corpus" "$artifacts"
    for extension in "${extensions[@]}"; do
        find "$fixtures" -maxdepth 1 -type f -name "*.$extension" -exec cp {} "$corpus/" \;
    done
    echo "== Fuzzing the $reader reader for ${seconds}s from $(ls "$corpus" | wc -l) seeds"
    if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/${reader}_reader_fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=25 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus"; then
        failed+=("$reader")
    fi
done

# Text: the first byte picks the weight and line width, the rest is the text.
corpus="$build/corpus/text"
artifacts="$build/artifacts/text"
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
cp "$root"/fuzz/text_seeds/* "$corpus/"
echo "== Fuzzing the text shaping path for ${seconds}s from $(ls "$corpus" | wc -l) seeds"
if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/text_shaping_fuzzer" -max_total_time="$seconds" -max_len=1024 -timeout=25 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus"; then
    failed+=("text")
fi

# Item tables, from the spreadsheet files the reader's tests use.
corpus="$build/corpus/table"
artifacts="$build/artifacts/table"
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
cp "$root"/tests/core/transfer/fixtures/items_*.{csv,txt} "$corpus/"
echo "== Fuzzing the item table reader for ${seconds}s from $(ls "$corpus" | wc -l) seeds"
if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/item_table_reader_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=25 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus"; then
    failed+=("table")
fi

if (( ${#failed[@]} )); then
    echo "Fuzzing found crashes in: ${failed[*]} (inputs in $build/artifacts)" >&2
    exit 1
fi
echo "Fuzzing found no crash"
