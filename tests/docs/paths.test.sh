#!/usr/bin/env bash
# Every path that README.md and docs/*.md name exists in the tree: the
# targets of their relative links, and each word of their `code` spans and
# indented command lines whose first part is a top-level file or folder of
# the tree (build folders, install prefixes and ../ are not the tree's).
# First shown to refuse a tree with a planted missing path.
#
#   paths.test.sh [SOURCE]    (default: this repository)
set -euo pipefail
source_dir=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}

# missing_paths ROOT — prints "FILE: PATH" for each named path not in ROOT.
missing_paths() {
    local root=$1 page dir word first target
    local -A top=()
    for entry in "$root"/* "$root"/.[!.]*; do
        [[ -e $entry ]] || continue
        entry=${entry##*/}
        [[ $entry == build* ]] || top[$entry]=1
    done
    for page in "$root"/README.md "$root"/docs/*.md; do
        [[ -f $page ]] || continue
        dir=$(dirname "$page")
        # Links: [text](target), relative to the page.
        while IFS= read -r target; do
            target=${target%%#*}
            [[ -z $target || $target == *:* ]] && continue
            [[ -e $dir/$target ]] || echo "${page#"$root"/}: $target"
        done < <(grep -o '\](\([^)]*\))' "$page" | sed 's/^](\(.*\))$/\1/')
        # Words of `code` spans and of indented command lines.
        while IFS= read -r word; do
            word=${word%[,.;:)]}
            first=${word%%/*}
            [[ -n $first && -n ${top[$first]:-} ]] || continue
            [[ $word == */ ]] && word=${word%/}
            compgen -G "$root/$word" >/dev/null || echo "${page#"$root"/}: $word"
        done < <({ grep -o '`[^`]*`' "$page" | tr -d '`'; grep '^    ' "$page"; } | tr -s ' \t' '\n\n' | sort -u)
    done
}

fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture/app" "$fixture/docs"
printf 'See `app/`, `app/gone.cpp` and [the rest](docs/gone.md).\n\n    app/also-gone --flag\n' >"$fixture/README.md"
planted=$(missing_paths "$fixture")
expected=$'README.md: docs/gone.md\nREADME.md: app/also-gone\nREADME.md: app/gone.cpp'
if [[ $(sort <<<"$planted") != $(sort <<<"$expected") ]]; then
    echo "the check missed a planted path; it found:" >&2
    echo "${planted:-nothing}" >&2
    exit 1
fi

missing=$(missing_paths "$source_dir")
if [[ -n $missing ]]; then
    echo "paths named in the README or docs/ that do not exist:" >&2
    echo "$missing" >&2
    exit 1
fi
echo "every path the README and docs/ name exists"
