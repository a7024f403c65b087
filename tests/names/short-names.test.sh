#!/usr/bin/env bash
# ctest pads each line it prints to the longest test name: a passed line is
# the name and 43 characters, an aborted one the name and 64. Names of at
# most 56 characters keep every line within 120.
set -euo pipefail
readonly LONGEST=56
build=${PICTUREDEMO_BUILD:?}

names=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[[ -n $names ]] || { echo "ctest listed no tests" >&2; exit 1; }
too_long=$(awk -v limit="$LONGEST" 'length($0) > limit { print length($0) ": " $0 }' <<<"$names")
if [[ -n $too_long ]]; then
    echo "test names longer than $LONGEST characters:" >&2
    echo "$too_long" >&2
    exit 1
fi
echo "$(wc -l <<<"$names") test names, none longer than $LONGEST characters"
