#!/usr/bin/env bash
# The floors' link check refuses a file that reaches up a floor, naming the
# symbol it reached for, and accepts the same file on the floor it reaches.
# Builds two targets of the build tree that nothing else builds.
set -euo pipefail
: "${PICTUREDEMO_BUILD:?PICTUREDEMO_BUILD must name the build directory}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

if ! cmake --build "$PICTUREDEMO_BUILD" --target floors_reach_down >"$log" 2>&1; then
    cat "$log"
    echo "FAIL: the fixture does not link on the floor it calls into" >&2
    exit 1
fi
echo "the fixture links with resources/"

if cmake --build "$PICTUREDEMO_BUILD" --target floors_reach_up >"$log" 2>&1; then
    echo "FAIL: a file of core/ calling into resources/ linked" >&2
    exit 1
fi
if ! grep -q "undefined reference to .ResourceSet::Find" "$log"; then
    cat "$log"
    echo "FAIL: the link failed, but not for the call into resources/" >&2
    exit 1
fi
echo "as a file of core/, the link fails: $(grep -m1 -o 'undefined reference to .ResourceSet::Find[^(]*' "$log")"
