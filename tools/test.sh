#!/usr/bin/env bash
# Installs what the tests need, builds everything from scratch and runs every
# test headless: the house-style check, the whole suite, the core's tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzzing run
# of the image readers and the text path,
# checks of the Debian package and the files it installs, and, where the
# Windows SDK is found, the Windows phase: the cross build, every test under
# Wine, the release packages and their smoke test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/tools/install-deps.sh" --tests

export QT_QPA_PLATFORM=offscreen

# Every phase runs even when an earlier one failed, so one run shows all
# failures; the script fails at the end if any phase did.
status=0
passed=0
failed=0
ctestOptions=()
runTests() {
    local build=$1
    shift
    # A test that hangs (a file that blocks an open, say) fails after ten
    # minutes instead of holding the run until CI gives up.
    env "$@" ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600 "${ctestOptions[@]}" |
        tee "$build/ctest.log" || status=1
    local counts
    counts=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$build/ctest.log")
    if [[ -z "$counts" ]]; then
        status=1
        return
    fi
    read -r failedHere total <<<"$counts"
    failed=$((failed + failedHere))
    passed=$((passed + total - failedHere))
}

# The Windows tests under Wine. Now and then Wine's own loader fails an
# assertion as a test program exits ("Inconsistency detected by ld.so:
# dl-fini.c"), after every test in it passed: the tests that failed run once
# more, by name, and one that fails for its own reasons fails again. Those
# that passed only the second time are named in the summary.
retriedUnderWine=()
runWindowsTests() {
    local build=$1 statusBefore=$status
    runTests "$build"
    local failedList=$build/Testing/Temporary/LastTestsFailed.log
    [[ -s "$failedList" ]] || return 0
    local firstFailures
    mapfile -t firstFailures < <(cut -d: -f2- "$failedList")
    echo "== Windows: the ${#firstFailures[@]} failed tests once more"
    local stillFailing=""
    if ! ctest --test-dir "$build" --output-on-failure --timeout 600 --rerun-failed | tee "$build/ctest-retry.log"; then
        # CTest's closing list: "<tab>  17 - name (Failed)".
        stillFailing=$(sed -n '/The following tests FAILED:/,$s/^[[:space:]]*[0-9]* - \(.*\) ([^)]*)$/\1/p' \
            "$build/ctest-retry.log")
    fi
    local name
    for name in "${firstFailures[@]}"; do
        if ! grep -qxF -- "$name" <<<"$stillFailing"; then
            retriedUnderWine+=("$name")
            failed=$((failed - 1))
            passed=$((passed + 1))
        fi
    done
    # The tests pass if each passed on one of its two runs (and the counts
    # of the first run were read).
    if [[ ${#retriedUnderWine[@]} -eq ${#firstFailures[@]} && -n "$(sed -n 's/.*tests passed, .* out of \([0-9]*\).*/\1/p' "$build/ctest.log")" ]]; then
        status=$statusBefore
    fi
}

echo "== House style: every C++ source formatted as tools/format.sh does"
if "$root/tools/format.sh" --check; then
    passed=$((passed + 1))
else
    status=1
    failed=$((failed + 1))
fi

echo "== Build and run the whole suite"
cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRICELIST_WARNINGS_AS_ERRORS=ON \
    -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$root/build/test" --parallel "$jobs"
runTests "$root/build/test"

# The package is made from the test build (installed under /usr, as a package
# is), which saves a second build; tools/package-deb.sh makes the release one.
echo "== Package for Debian and check it"
"$root/tests/packaging/check-deb.sh" "$root/build/test" | tee "$root/build/test/packaging.log" || status=1
counts=$(sed -n 's/^Packaging checks: \([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$root/build/test/packaging.log")
if [[ -n "$counts" ]]; then
    read -r passedHere failedHere <<<"$counts"
    passed=$((passed + passedHere))
    failed=$((failed + failedHere))
else
    status=1
    failed=$((failed + 1))
fi

echo "== The core's tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$root" -B "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug \
    -DPRICELIST_BUILD_APP=OFF -DPRICELIST_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_C_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$root/build/sanitize" --parallel "$jobs"
runTests "$root/build/sanitize" \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== Fuzz the image readers and the text path for a bounded time"
"$root/fuzz/run.sh" "$root/build/fuzz" || { status=1; failed=$((failed + 1)); }

echo "== Windows: cross build, every test under Wine, the release and its smoke test"
if sdk=$("$root/tools/windows/sdk.sh" 2>&1); then
    export PRICELIST_WINDOWS_SDK=$sdk
    windows=$root/build/windows
    started=$SECONDS
    (cd "$root" && cmake --preset windows)
    cmake --build "$windows" --parallel "$jobs"
    built=$SECONDS
    export WINEPREFIX=$windows/wine
    "$root/tools/windows/wine-prefix.sh"
    # One Wine server for the whole phase, kept running between the tests:
    # a server per test program, started and ended hundreds of times by
    # parallel tests, is what Wine handles worst. Wine's own background
    # programs (services, explorer) start with the first program and then
    # live as long as the server: a first program with no output of its own
    # starts them, or they would hold a test's output open until it timed out.
    (source "$root/tools/windows/wine-env.sh" && wineserver -p && wine cmd /c exit >/dev/null 2>&1 </dev/null)
    runWindowsTests "$windows"
    tested=$SECONDS
    wineserver -k || true
    unset WINEPREFIX
    tested=$SECONDS
    "$root/tools/windows/package.sh" "$windows"
    packaged=$SECONDS
    "$root/tools/windows/smoke.sh" "$root/build/windows-smoke" && passed=$((passed + 1)) ||
        { status=1; failed=$((failed + 1)); }
    echo "Windows phase: build $((built - started)) s, tests $((tested - built)) s," \
        "packages $((packaged - tested)) s, smoke test $((SECONDS - packaged)) s"
else
    echo "Windows phase skipped: $sdk"
fi

if ((${#retriedUnderWine[@]})); then
    echo "Retried under Wine (failed once, passed the second time): ${retriedUnderWine[*]}"
fi
echo "Summary: $passed passed, $failed failed"
exit "$status"
