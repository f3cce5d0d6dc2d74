#!/usr/bin/env python3
"""same_richtext.py: checks that two builds give the same rich text, byte for byte.

For every test document (each *.md, *.text and *.txt under tests/) and every example (examples/*.md), and for
generated documents of rich_document.py's shape, compares the RTF export (tolv -t rtf) and the
runs of the whole-document styling (tolv-doc style FILE --sheet SHEET --json) of a reference
build against a candidate build. Each build is named by its folder holding bin/ and its
libraries, so a copy of an older build can serve as the reference:

    python3 bench/same_richtext.py /tmp/before build
"""

import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)

# The sheet of the styling tests (one copy, in a C++ header): the text of its raw string.
with open(os.path.join(SOURCE, "tests", "support", "styling_sheet.h"), encoding="utf-8") as header:
    SHEET = re.search(r'R"\((.*?)\)"', header.read(), re.S).group(1)


def documents(work):
    docs = sorted(p for pattern in ("*.md", "*.text", "*.txt")
                  for p in glob.glob(os.path.join(SOURCE, "tests", "**", pattern), recursive=True))
    docs += sorted(glob.glob(os.path.join(SOURCE, "examples", "*.md")))
    for size in (30000, 300000):
        path = os.path.join(work, "rich-%d.md" % size)
        with open(path, "w") as f:
            subprocess.run([sys.executable, os.path.join(HERE, "rich_document.py"), str(size)], stdout=f, check=True)
        docs.append(path)
    return docs


def run(build, program, arguments, limit):
    env = dict(os.environ, LD_LIBRARY_PATH=os.path.abspath(build))
    try:
        r = subprocess.run([os.path.join(build, "bin", program)] + arguments, capture_output=True, env=env,
                           timeout=limit)
        return r.returncode, r.stdout
    except subprocess.TimeoutExpired:
        return "timeout", b""


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("reference")
    ap.add_argument("candidate")
    ap.add_argument("--limit", type=float, default=300)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as work:
        sheet = os.path.join(work, "sheet.json")
        with open(sheet, "w") as f:
            f.write(SHEET)
        checks = [("tolv", lambda d: ["-t", "rtf", d]), ("tolv-doc", lambda d: ["style", d, "--sheet", sheet, "--json"])]
        differences = compared = 0
        for doc in documents(work):
            for program, arguments in checks:
                a = run(args.reference, program, arguments(doc), args.limit)
                b = run(args.candidate, program, arguments(doc), args.limit)
                compared += 1
                if a != b:
                    differences += 1
                    print("DIFFERENT: %s %s (exit %s vs %s)" % (program, os.path.relpath(doc, SOURCE), a[0], b[0]))
        print("%d comparisons, %d different" % (compared, differences))
        return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
