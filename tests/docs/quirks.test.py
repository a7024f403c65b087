#!/usr/bin/env python3
"""Every quirk that asks a Qt, compositor or library release question has
the four-fact header (Serves, Without it, Tests, Can go), wherever in the
program it lives (docs/platform-quirks.md). A release question is asked by a
comment that names a release (Qt 6.4, libjpeg-turbo 3, mutter 43, ...) or by
code that asks one (a gate of app/platform/QtReleases.h, QT_VERSION, a
library's version macro). It is answered where:

- the file, or its header or source of the same name, holds the four facts;
- the file says it is part of a quirk, naming the file that holds them
  ("Part of the display guard, whose header (DisplayGuard.h) ...");
- the comment, or for code the comment just above it, names such a file.

First shown to refuse a tree with planted quirks that have no header.

    quirks.test.py [SOURCE]    (default: this repository)"""

import os
import re
import sys

sys.dont_write_bytecode = True
import sources  # noqa: E402

PROGRAM = ("app/", "ui/", "resources/", "core/", "packaging/")
RELEASE = re.compile(r"\b(?:Qt 6\.\d+|libjpeg-turbo \d+|libwayland(?:-client)? 1\.\d+|fontconfig 2\.\d+"
                     r"|glibc 2\.\d+|(?:mutter|icewm|xfwm4|metacity|Weston|KWin) \d+|sway 1\.\d+)")
ASKED = re.compile(r"\b(?:PICTUREDEMO_QT_\w+|QT_VERSION|qVersion\s*\(|LIBJPEG_TURBO_VERSION\w*|JPEG_LIB_VERSION)")
FACTS = [re.compile(fact) for fact in (r"\bServes:", r"\bWithout it\b", r"\bTests:", r"\bCan go:")]


def pair(path):
    stem, suffix = os.path.splitext(path)
    return stem + {".h": ".cpp", ".cpp": ".h"}.get(suffix, suffix)


def unanswered(root):
    files = [path for path in sources.files(root) if path.startswith(PROGRAM) and path.endswith((".h", ".cpp"))]
    parsed = {path: sources.c_code_and_comments(sources.read(root, path)) for path in files}
    comments = {path: "\n".join(text for _, text in parsed[path][1]) for path in files}
    holds = {path for path in files if all(fact.search(comments[path]) for fact in FACTS)}
    stems = {os.path.splitext(os.path.basename(path))[0] for path in holds}
    names_one = lambda text: any(re.search(rf"\b{re.escape(stem)}\b", text) for stem in stems)
    part_of = lambda path: any("Part of" in text and names_one(text)
                               for other in (path, pair(path)) if other in parsed for _, text in parsed[other][1])

    found = []
    for path in files:
        if path in holds or pair(path) in holds or part_of(path):
            continue
        code, passages = parsed[path]
        for first, text in passages:
            match = RELEASE.search(text)
            if match and not names_one(text):
                found.append(f"{path}:{sources.line_of(first, text, match.start())}: {match.group(0)}")
        for number, line in enumerate(code, 1):
            match = ASKED.search(line)
            above = [text for first, text in passages if first + text.count("\n") == number - 1]
            if match and not line.lstrip().startswith("#include") and not (above and names_one(above[0])):
                found.append(f"{path}:{number}: {match.group(0)}")
    return sorted(found)


PLANTED = {
    # A quirk with its header, a helper of it, and a file that names it.
    "app/platform/Quirk.h": "// Serves: Qt 6.4. Without it: no title bar.\n// Tests: mutter.startup. Can go: with Qt 6.4.\n",
    "app/platform/Quirk.cpp": "#include \"app/platform/QtReleases.h\"\n#if PICTUREDEMO_QT_DRAWS_NOTHING\n#endif\n",
    "app/platform/Helper.h": "// Part of the quirk, whose header (Quirk.h) says what it serves.\n"
                             "// Qt 6.4 hands it out privately.\n",
    "app/main.cpp": "// Probes, with Qt 6.4 only (Quirk).\nint main() { return 0; }\n",
    "app/platform/QtReleases.h": "// Qt 6.4 draws nothing. Asked by Quirk.\n#define PICTUREDEMO_QT_DRAWS_NOTHING (QT_VERSION < 0x060500)\n",
    # Quirks without it.
    "ui/TForm.cpp": "void f()\n{\n    // On Wayland Qt 6.8 activates the window late: the focus is set now.\n}\n",
    "ui/graphics/Decoder.cpp": "int bits()\n{\n#if LIBJPEG_TURBO_VERSION_NUMBER >= 3000000\n    return 16;\n#endif\n}\n",
    "ui/graphics/Decoder.h": "// Refuses what libjpeg-turbo 3 reads.\nconst char* name = \"Qt 6.4\"; // a string\n",
}
EXPECTED = ["ui/TForm.cpp:3: Qt 6.8", "ui/graphics/Decoder.cpp:3: LIBJPEG_TURBO_VERSION_NUMBER",
            "ui/graphics/Decoder.h:1: libjpeg-turbo 3"]


def main():
    if not sources.refuses_planted(unanswered, PLANTED, EXPECTED, "quirk"):
        return 1
    return sources.report(unanswered(sources.source_tree()),
                          "release questions asked without the quirk's four facts (Serves, Without it, Tests, Can go):",
                          "every release question the program asks has its quirk's four facts")


if __name__ == "__main__":
    sys.exit(main())
