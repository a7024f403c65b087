#!/usr/bin/env python3
"""Every CMake option and PICTUREDEMO_* cache variable the build defines is
a row of docs/building.md's table of options, and every row names one the
build defines. Defined: option(NAME ...), set(PICTUREDEMO_NAME ... CACHE
...), find_program(PICTUREDEMO_NAME ...) and its kin, and BUILD_TESTING,
which include(CTest) defines. First shown to refuse a tree with an option
missing from the table and a row for one that is gone.

    options.test.py [SOURCE]    (default: this repository)"""

import os
import re
import sys

sys.dont_write_bytecode = True
import sources  # noqa: E402

TABLE = "docs/building.md"
DEFINITIONS = [
    re.compile(r"\boption\(\s*(\w+)"),
    re.compile(r"\bset\(\s*(PICTUREDEMO_\w+)\s[^)]*\bCACHE\b"),
    re.compile(r"\bfind_(?:program|library|path|file)\(\s*(PICTUREDEMO_\w+)"),
]


def defined(root):
    """{name: "file:line"} of every option and cache variable the build defines."""
    found = {}
    for path in sources.files(root):
        if not (os.path.basename(path) == "CMakeLists.txt" or path.endswith(".cmake")):
            continue
        text = sources.read(root, path)
        # Comments blanked, so that a name a comment mentions defines nothing.
        code = re.sub(r"#[^\n]*", lambda comment: " " * len(comment.group(0)), text)
        for pattern in DEFINITIONS:
            for match in pattern.finditer(code):
                found.setdefault(match.group(1), f"{path}:{sources.line_of(1, code, match.start())}")
        match = re.search(r"\binclude\(\s*CTest\s*\)", code)
        if match:
            found.setdefault("BUILD_TESTING", f"{path}:{sources.line_of(1, code, match.start())}")
    return found


def documented(root):
    """The names in the first column of the table headed "option"."""
    try:
        return [name for _, name in sources.first_column(sources.read(root, TABLE), "option")]
    except OSError:
        return []


def mismatches(root):
    build, table = defined(root), documented(root)
    return [f"{where}: {name} is not in {TABLE}'s table" for name, where in sorted(build.items())
            if name not in table] + \
           [f"{TABLE}: {name} is defined nowhere in the build" for name in table if name not in build]


PLANTED = {
    "CMakeLists.txt": "include(CTest)\n"
                      "# option(PICTUREDEMO_MENTIONED) in a comment defines nothing\n"
                      "option(PICTUREDEMO_PLANTED \"new, and not in the table\" OFF)\n"
                      "set(PICTUREDEMO_URL \"https://example.org\"\n    CACHE STRING \"where\")\n"
                      "set(PICTUREDEMO_PLAIN ON)\n",
    "cmake/Tools.cmake": "find_program(PICTUREDEMO_TOOL tool)\n",
    TABLE: "| option | default | what |\n|---|---|---|\n| `BUILD_TESTING` | ON | tests |\n"
           "| `PICTUREDEMO_URL` | a placeholder | where |\n| `PICTUREDEMO_TOOL` | found | a tool |\n"
           "| `PICTUREDEMO_GONE` | OFF | no longer built |\n\n| set | what |\n|---|---|\n| `x` | y |\n",
}
EXPECTED = [f"CMakeLists.txt:3: PICTUREDEMO_PLANTED is not in {TABLE}'s table",
            f"{TABLE}: PICTUREDEMO_GONE is defined nowhere in the build"]


def main():
    if not sources.refuses_planted(mismatches, PLANTED, EXPECTED, "option"):
        return 1
    source = sources.source_tree()
    return sources.report(mismatches(source), f"the build's options and {TABLE}'s table disagree:",
                          f"the {len(defined(source))} options and cache variables of the build are {TABLE}'s table")


if __name__ == "__main__":
    sys.exit(main())
