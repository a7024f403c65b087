#!/usr/bin/env python3
"""Every test and every tier that a document or a comment names is one that
ctest lists: window.X, wayland.X, mutter.X and the other ctest names (in a
-R pattern too), a GoogleTest SUITE.CASE (or SUITE.CASE/VALUE, SUITE.*), and
a label, after -L, as "label `x11`" or in a list or table of labels. First
shown to refuse a tree with planted stale names.

    names.test.py [SOURCE]    (PICTUREDEMO_BUILD: the build whose ctest lists the tests)

Only where the build lists every test the documents can name: tests/
CMakeLists.txt leaves it out of a build without some of them."""

import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
import sources  # noqa: E402

PREFIXES = "window|wayland|mutter|install|valgrind|build|wine|windows"
# A name ends where no word, dash, slash or call goes on; file names whose
# stem happens to be a prefix (mutter.py, build.log) are not tests.
CTEST_NAME = re.compile(rf"(?<![\w/.$-])(?:{PREFIXES})\.[a-z][a-z0-9-]*(?:\.[a-z][a-z0-9-]*)*(?![\w(/-])")
NOT_TESTS = re.compile(r"\.(py|sh|log|json|txt|png|ppm|cpp|h|xml|conf|md|supp|ini)$")
# window\.(picture|dialog) in a -R pattern: each name it matches.
ALTERNATIVES = re.compile(rf"(?<![\w/.$-])((?:{PREFIXES})\.)\(([a-z0-9|-]+)\)")
GTEST_NAME = re.compile(r"(?<![\w/.$-])([A-Z][A-Za-z0-9]*)\.([A-Z][A-Za-z0-9]*|\*(?!\*))(?:/(\w+))?(?![\w-]|\.[\w*])")
LABELS = [
    re.compile(r"(?<!\S)-L\s+['\"]?\^?([a-z][a-z0-9]*)\b"),
    re.compile(r"\blabels?\s+`([a-z][a-z0-9]*)`"),
    re.compile(r"\(label\s+([a-z][a-z0-9]*)\)"),
]
LABEL_LIST = re.compile(r"\blabels\s+are\s+((?:`[a-z0-9]+`(?:,\s+|\s+and\s+))*`[a-z0-9]+`)")


def named(root):
    """[(file, line, what, name)]: every test and label the tree names."""
    found = []
    for path in sources.files(root):
        how = sources.kind(root, path)
        texts = sources.passages(root, path)
        if how == "hash":
            # A script's own ctest command names tests and labels too.
            texts += [(number, line) for number, line in enumerate(sources.read(root, path).splitlines(), 1)
                      if re.search(r"\bctest\b", line)]
        for first, text in texts:
            # Unescaped, so that a -R pattern's names read as names; the
            # lines stay as they are.
            plain = text.replace("\\.", ".")
            line = lambda match: sources.line_of(first, plain, match.start())
            for match in ALTERNATIVES.finditer(plain):
                for alternative in match.group(2).split("|"):
                    found.append((path, line(match), "test",
                                  match.group(1) + alternative))
            for match in CTEST_NAME.finditer(plain):
                if not NOT_TESTS.search(match.group(0)):
                    found.append((path, line(match), "test", match.group(0)))
            for match in GTEST_NAME.finditer(plain):
                if not match.group(1).isupper():  # a placeholder: SUITE.CASE
                    found.append((path, line(match), "gtest", match.group(0)))
            for pattern in LABELS:
                for match in pattern.finditer(plain):
                    found.append((path, line(match), "label", match.group(1)))
            for match in LABEL_LIST.finditer(plain):
                for label in re.findall(r"`([a-z0-9]+)`", match.group(1)):
                    found.append((path, line(match), "label", label))
            if how == "document":
                found += [(path, number, "label", label) for number, label in sources.first_column(text, "label")]
    return found


def exists(what, name, tests, labels):
    if what == "label":
        return name in labels
    if what == "test":
        return name in tests
    suite, case = name.split("/")[0].split(".")
    for test in tests:
        # A value-parametrised test is listed as [PREFIX/]SUITE.CASE/VALUE.
        listed = test.split("/", 1)[1] if "/" in test.split(".")[0] else test
        if case == "*" and listed.startswith(suite + "."):
            return True
        if listed == name or listed.startswith(name + "/"):
            return True
    return False


# The Windows build's own tests and labels (tests/windows/CMakeLists.txt)
# are listed by a build for Windows alone, which runs this check for them
# (windows.doc-names); any other build checks all the rest.
WINDOWS_TESTS = ("wine.", "windows.")
WINDOWS_LABELS = {"wine", "windows"}


def windows_own(what, name):
    return name in WINDOWS_LABELS if what == "label" else what == "test" and name.startswith(WINDOWS_TESTS)


def stale(root, tests, labels, windows=False):
    return sorted({f"{path}:{line}: {name}" for path, line, what, name in named(root)
                   if windows_own(what, name) == windows and not exists(what, name, tests, labels)})


def listed(build):
    run = lambda *options: subprocess.run(["ctest", "--test-dir", build, *options], check=True,
                                          capture_output=True, text=True).stdout
    tests = re.findall(r"^\s*Test\s+#\d+: (\S+)$", run("-N"), re.M)
    labels = re.findall(r"^  (\S+)$", run("--print-labels").split("All Labels:")[-1], re.M)
    return set(tests), set(labels)


def planted(windows=False):
    """A tree that names tests as the real one does, some of them gone; for
    the Windows build's own, a tree of its names."""
    if windows:
        files = {"scripts/check-windows": "#!/bin/sh\n# wine.picture and wine.gone, window.gone\nctest -L wine -L gone\n"}
        return files, {"wine.picture"}, {"wine", "unit"}, ["scripts/check-windows:2: wine.gone"]
    files = {
        "app/platform/Quirk.h": "// Tests: wayland.startup and mutter.window (the title bar);\n"
                                "// Probe.SilentSocket (WaylandTest.cpp), Probe.Gone.\n",
        "tests/window/harness/program.py": '"""Starts window.picture."""\n'
                                           "window.close()  # window.gone, not window.size()\n",
        "scripts/check": "#!/bin/sh\nctest -L x11 -R '^window\\.(picture|dialog)$'\n",
        "docs/testing.md": "Run `ctest -L unit`, or one tier by its label `tier`.\n"
                           "The labels are `unit`, `x11` and\n`gone`. See `mutter.py`, `C.UTF-8`, "
                           "`Cut/Corpus.Case/Value`, `Corpus.Case`, `Corpus.*` and `Corpus.Gone/Value`.\n\n"
                           "| label | what |\n|---|---|\n| `unit` | ... |\n| `vanished` | ... |\n",
    }
    tests = {"wayland.startup", "window.picture", "Probe.SilentSocket", "Cut/Corpus.Case/Value"}
    labels = {"unit", "x11"}
    expected = sorted(["app/platform/Quirk.h:1: mutter.window", "app/platform/Quirk.h:2: Probe.Gone",
                "tests/window/harness/program.py:2: window.gone", "scripts/check:2: window.dialog",
                "docs/testing.md:1: tier", "docs/testing.md:2: gone", "docs/testing.md:3: Corpus.Gone/Value",
                "docs/testing.md:8: vanished"])
    return files, tests, labels, expected


def main():
    windows = "--windows" in sys.argv[1:]
    files, tests, labels, expected = planted(windows)
    if not sources.refuses_planted(lambda tree: stale(tree, tests, labels, windows), files, expected, "stale name"):
        return 1
    source = sources.source_tree()
    tests, labels = listed(os.environ["PICTUREDEMO_BUILD"])
    return sources.report(stale(source, tests, labels, windows),
                          "tests or labels named in a document or a comment that ctest does not list:",
                          f"every test and label named ({len(named(source))} mentions) is one ctest lists")


if __name__ == "__main__":
    sys.exit(main())
