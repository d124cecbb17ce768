# The tier runner and build helpers of scripts/test (sourced).
jobs=$(nproc)
# Wine converts stamps with the zone's offset of today, the tests with that of the stamp's
# date: a zone without daylight saving time makes both agree wherever this runs.
export TZ=UTC
failed=()

tier() { # tier NAME COMMAND...: runs one tier, remembers a failure and goes on
    local name=$1; shift
    echo "=== $name"
    local start=$SECONDS
    if "$@"; then echo "--- $name: ok ($((SECONDS - start)) s)"
    else echo "--- $name: FAILED ($((SECONDS - start)) s)"; failed+=("$name"); fi
}
build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs" -- --quiet; }
unit() { build "$1" && ctest --test-dir "build/$1" --output-on-failure -j "$jobs"; }
finish() { # prints the verdict and exits with it
    if [ ${#failed[@]} -gt 0 ]; then
        echo "FAILED tiers: ${failed[*]}"
        exit 1
    fi
    echo "all tiers passed"
}
