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
import tempfile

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
    names, in_table = [], False
    try:
        text = sources.read(root, TABLE)
    except OSError:
        return names
    for line in text.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")] if line.startswith("|") else None
        if cells is None:
            in_table = False
        elif cells[0] == "option":
            in_table = True
        elif in_table and not set(cells[0]) <= set("-: "):
            names.append(cells[0].strip("`"))
    return names


def mismatches(root):
    build, table = defined(root), documented(root)
    return [f"{where}: {name} is not in {TABLE}'s table" for name, where in sorted(build.items())
            if name not in table] + \
           [f"{TABLE}: {name} is defined nowhere in the build" for name in table if name not in build]


def main():
    source = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    with tempfile.TemporaryDirectory() as fixture:
        os.makedirs(os.path.join(fixture, "cmake"))
        os.makedirs(os.path.join(fixture, "docs"))
        with open(os.path.join(fixture, "CMakeLists.txt"), "w") as file:
            file.write("include(CTest)\n"
                       "# option(PICTUREDEMO_MENTIONED) in a comment defines nothing\n"
                       "option(PICTUREDEMO_PLANTED \"new, and not in the table\" OFF)\n"
                       "set(PICTUREDEMO_URL \"https://example.org\"\n    CACHE STRING \"where\")\n"
                       "set(PICTUREDEMO_PLAIN ON)\n")
        with open(os.path.join(fixture, "cmake", "Tools.cmake"), "w") as file:
            file.write("find_program(PICTUREDEMO_TOOL tool)\n")
        with open(os.path.join(fixture, TABLE), "w") as file:
            file.write("| option | default | what |\n|---|---|---|\n| `BUILD_TESTING` | ON | tests |\n"
                       "| `PICTUREDEMO_URL` | a placeholder | where |\n| `PICTUREDEMO_TOOL` | found | a tool |\n"
                       "| `PICTUREDEMO_GONE` | OFF | no longer built |\n\n| set | what |\n|---|---|\n| `x` | y |\n")
        found = mismatches(fixture)
    expected = [f"CMakeLists.txt:3: PICTUREDEMO_PLANTED is not in {TABLE}'s table",
                f"{TABLE}: PICTUREDEMO_GONE is defined nowhere in the build"]
    if found != expected:
        print("the check missed a planted option, or found one that is not; it found:", *found,
              sep="\n", file=sys.stderr)
        return 1

    found = mismatches(source)
    if found:
        print(f"the build's options and {TABLE}'s table disagree:", *found, sep="\n", file=sys.stderr)
        return 1
    print(f"the {len(defined(source))} options and cache variables of the build are {TABLE}'s table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
