#!/usr/bin/env bash
# Runs the price-list benchmark for 100,000 entries beside the straight-line
# floor writer (a measuring yardstick kept outside the project) and, where
# libharu is installed (Debian's libhpdf-dev), beside the same document
# written with that general C library, interleaving rounds so all see the
# same load, and prints the medians and their ratios. Each round runs on one
# processor (the rounds take turns), as a virtual machine's processors can
# differ in speed for seconds at a time; the median of the rounds' own ratios
# is then the steadiest figure.
#
#   benchmarks/pdf/compare_with_floor.sh <build dir> [floor dir] [rounds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: $0 <build dir> [floor dir] [rounds]}" && pwd)
floor_dir=${2:-$root/../shared/bench/floor}
rounds=${3:-7}
benchmark="$build/benchmarks/pdf/price_list_benchmark"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 "$floor_dir/floor.c" -lz -o "$work/floor"
cc -O2 -DFLOOR_LIBDEFLATE "$floor_dir/floor.c" -lz -ldeflate -o "$work/floor-libdeflate"
# The libharu peer beside the floor; it has no timing of its own, so it is
# timed as a whole process.
peer_dir=$(dirname "$floor_dir")/libharu
peer=""
if cc -O2 "$peer_dir/peer_libharu.c" -lhpdf -lz -lm -o "$work/peer_libharu" 2>/dev/null; then
    peer="$work/peer_libharu"
fi

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$work/floor.ms"; : > "$work/floor-libdeflate.ms"; : > "$work/ours.ms"; : > "$work/libharu.ms"
cd "$work"
processors=$(nproc)
for ((round = 0; round < rounds; round++)); do
    on=(taskset -c $((round % processors)))
    command -v taskset >/dev/null || on=()
    for variant in floor floor-libdeflate; do
        FLOOR_TIMING=1 "${on[@]}" "./$variant" 100000 2>&1 >/dev/null |
            sed -n 's/.*total \([0-9.]*\) ms.*/\1/p' >> "$variant.ms"
    done
    "${on[@]}" "$benchmark" --benchmark_filter='BM_WritePriceList/100000/' --benchmark_repetitions=1 \
        --benchmark_min_time=0 --benchmark_format=csv 2>/dev/null |
        awk -F, '/BM_WritePriceList/ { print $3 }' >> ours.ms
    if [[ -n "$peer" ]]; then
        start=$(date +%s%N)
        "${on[@]}" "$peer" 100000 >/dev/null
        echo "$(( ($(date +%s%N) - start) / 1000 ))" | awk '{ print $1 / 1000 }' >> libharu.ms
    fi
done

floor_ms=$(median < floor.ms)
libdeflate_ms=$(median < floor-libdeflate.ms)
ours_ms=$(median < ours.ms)
echo "100,000 entries, medians of $rounds interleaved rounds (wall time):"
echo "  floor, zlib level 1:        $floor_ms ms"
echo "  floor, libdeflate level 1:  $libdeflate_ms ms"
echo "  ours (compose and write):   $ours_ms ms"
awk -v a="$ours_ms" -v b="$floor_ms" -v c="$libdeflate_ms" \
    'BEGIN { printf "  ratio to the zlib floor: %.2f, to the libdeflate floor: %.2f\n", a / b, a / c }'
round_ratio=$(paste ours.ms floor-libdeflate.ms | awk '{ print $1 / $2 }' | median)
echo "  median of the rounds' own ratios to the libdeflate floor: $round_ratio"
if [[ -n "$peer" ]]; then
    libharu_ms=$(median < libharu.ms)
    echo "  libharu (whole process):    $libharu_ms ms"
    awk -v a="$ours_ms" -v h="$libharu_ms" 'BEGIN { printf "  ours is %.1fx ahead of libharu\n", h / a }'
else
    echo "  libharu: not measured (install libhpdf-dev)"
fi
