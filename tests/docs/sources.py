"""What the checks of tests/docs read in the tree: the documents, and the
comments of the sources, each as passages of text with their first line.

A passage is a document whole, or a run of comment lines with no code
between them (a comment after code on its line is a passage of its own). Its
lines keep their breaks, so that a match's line is counted from its offset;
a check that reads a phrase across a line break replaces each break with a
space, which leaves the offsets as they are."""

import ast
import io
import os
import re
import sys
import tempfile
import tokenize

# The repository's own data, and what no check reads.
SKIPPED_FOLDERS = {".git", "__pycache__", "regressions"}
DOCUMENT_SUFFIXES = (".md", ".1")
C_SUFFIXES = (".h", ".cpp", ".c", ".cpp.in")
HASH_SUFFIXES = (".sh", ".cmake", ".ini")


def files(root):
    """Every file of the tree, as a path relative to ROOT, build folders left
    out: build and build-* at the top, and any other that CMake configured
    (a package build's obj-*)."""
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = sorted(name for name in subfolders
                               if name not in SKIPPED_FOLDERS
                               and not (folder == root and name.startswith("build"))
                               and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt")))
        for name in sorted(names):
            yield os.path.relpath(os.path.join(folder, name), root)


def kind(root, path):
    """How PATH's comments are written: "document" (the whole text counts),
    "c" (// and /* */), "python", "hash" (# to the line's end) or None."""
    if path.endswith(DOCUMENT_SUFFIXES):
        return "document"
    if path.endswith(C_SUFFIXES):
        return "c"
    if path.endswith(".py"):
        return "python"
    if path.endswith(HASH_SUFFIXES) or os.path.basename(path) == "CMakeLists.txt":
        return "hash"
    try:
        with open(os.path.join(root, path), "rb") as file:
            first = file.readline()
    except OSError:
        return None
    if first.startswith(b"#!"):
        return "python" if b"python" in first else "hash"
    return None


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as file:
        return file.read()


def passages(root, path):
    """PATH's passages: [(first line, text)]."""
    how = kind(root, path)
    if how is None:
        return []
    text = read(root, path)
    if how == "document":
        return [(1, text)]
    if how == "c":
        return c_code_and_comments(text)[1]
    if how == "python":
        return python_comments(text)
    return join_runs(hash_comments(text))


def join_runs(comments):
    """[(line, text, alone)] → passages: each run of consecutive comment
    lines that have no code on them joined, every other comment alone."""
    joined = []
    for line, text, alone in comments:
        if joined and alone and joined[-1][2] and joined[-1][0] + joined[-1][1].count("\n") == line - 1:
            first, earlier, _ = joined[-1]
            joined[-1] = (first, earlier + "\n" + text, True)
        else:
            joined.append((line, text, alone))
    return [(line, text) for line, text, _ in joined]


def hash_comments(text):
    comments = []
    for number, line in enumerate(text.splitlines(), 1):
        if number == 1 and line.startswith("#!"):
            continue
        match = re.search(r"(?:^|\s)#(.*)$", line)
        if match:
            comments.append((number, match.group(1), not line[:match.start()].strip()))
    return comments


def python_comments(text):
    comments = []
    try:
        tokens = list(tokenize.generate_tokens(io.StringIO(text).readline))
        tree = ast.parse(text)
    except (SyntaxError, tokenize.TokenError):
        return []
    for token in tokens:
        if token.type == tokenize.COMMENT:
            row, column = token.start
            alone = not token.line[:column].strip()
            comments.append((row, token.string[1:], alone))
    for node in ast.walk(tree):
        if isinstance(node, (ast.Module, ast.ClassDef, ast.FunctionDef, ast.AsyncFunctionDef)) and node.body:
            first = node.body[0]
            if isinstance(first, ast.Expr) and isinstance(first.value, ast.Constant) \
                    and isinstance(first.value.value, str):
                comments.append((first.lineno, first.value.value, False))
    return join_runs(sorted(comments))


def c_code_and_comments(text):
    """C and C++: (the code of each line, its comments and literals left out,
    line N at index N - 1; the comments' passages)."""
    code, current, comments = [], [], []
    line, i, n = 1, 0, len(text)

    def skip(end):
        """Past text[i:end], a comment or a literal, keeping count of lines."""
        nonlocal line, current
        for _ in range(text.count("\n", i, end)):
            code.append("".join(current))
            current = []
            line += 1
        return end

    while i < n:
        c = text[i]
        if text.startswith("//", i) or text.startswith("/*", i):
            block = text[i + 1] == "*"
            end = text.find("*/" if block else "\n", i + 2)
            end = n if end < 0 else end
            comments.append((line, text[i + 2:end], not "".join(current).strip()))
            i = skip(end) + (2 if block else 0)
        elif c == '"' or (c == "R" and text.startswith('R"', i) and not (i and (text[i - 1].isalnum() or text[i - 1] == "_"))):
            if c == "R":
                delimiter = text[i + 2:text.index("(", i)]
                end = text.index(")" + delimiter + '"', i) + len(delimiter) + 2
            else:
                end = i + 1
                while end < n and text[end] != '"':
                    end += 2 if text[end] == "\\" else 1
                end += 1
            current.append('""')
            i = skip(end)
        elif c == "'" and not (i and text[i - 1].isalnum()):
            # A character literal; after a digit, a digit separator.
            end = i + 1
            while end < n and text[end] != "'":
                end += 2 if text[end] == "\\" else 1
            current.append("''")
            i = end + 1
        else:
            if c == "\n":
                code.append("".join(current))
                current = []
                line += 1
            else:
                current.append(c)
            i += 1
    code.append("".join(current))
    return code, join_runs(comments)


def line_of(first, text, offset):
    return first + text.count("\n", 0, offset)


def first_column(text, heading):
    """[(line, cell)]: the first cell of each row of every Markdown table of
    TEXT whose first column is headed HEADING, without its backticks."""
    found, in_table = [], False
    for number, line in enumerate(text.splitlines(), 1):
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")] if line.startswith("|") else None
        if cells is None:
            in_table = False
        elif cells[0] == heading:
            in_table = True
        elif in_table and not set(cells[0]) <= set("-: "):
            found.append((number, cells[0].strip("`")))
    return found


def refuses_planted(check, files, expected, what):
    """Whether CHECK, run on a tree of its own holding FILES ({path: text}),
    finds exactly EXPECTED, the faults planted there; says so where not, so
    that a check that cannot fail never passes."""
    with tempfile.TemporaryDirectory() as tree:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
            with open(os.path.join(tree, path), "w") as file:
                file.write(text)
        found = check(tree)
    if found != expected:
        print(f"the check missed a planted {what}, or found one that is not; it found:", *found,
              sep="\n", file=sys.stderr)
    return found == expected


def source_tree():
    """The tree to check: the first argument, or this repository."""
    return os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))


def report(found, heading, agreed):
    """The check's exit status: 1 with HEADING and what it FOUND, or 0 with
    AGREED where it found nothing."""
    if found:
        print(heading, *found, sep="\n", file=sys.stderr)
        return 1
    print(agreed)
    return 0
