#!/usr/bin/env python3
"""epub_chapters.py: the ePub export of a book of N and of 4N chapters; growth must stay linear.

Each chapter is a heading, a paragraph, a section heading and a paragraph: the navigation files
list both levels, so the book's navigation and chapter split see 2 headings a chapter. Converts
each book with `tolv -t epub` in a process of its own (median of --runs runs of wall time) and
prints the times and their ratio, which is near 4 when the cost is linear (16 when quadratic).
With --before, an earlier build's tolv converts the same books in the same rounds.

    python3 bench/epub_chapters.py build/bin/tolv [--before OLD/bin/tolv] [--chapters 1000] [--runs 3]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def book(chapters):
    parts = []
    for number in range(1, chapters + 1):
        parts.append(f"# Chapter {number}\n\nThe text of chapter {number}.\n\n"
                     f"## Section {number}\n\nThe text of its section.\n")
    return "\n".join(parts)


def seconds(tolv, source, output):
    start = time.monotonic()
    subprocess.run([tolv, "-t", "epub", "-o", output, source], check=True,
                   stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tolv")
    parser.add_argument("--before")
    parser.add_argument("--chapters", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    builds = [("now", args.tolv)] + ([("before", args.before)] if args.before else [])
    sizes = [args.chapters, 4 * args.chapters]
    with tempfile.TemporaryDirectory() as folder:
        sources = {}
        for size in sizes:
            sources[size] = os.path.join(folder, f"book-{size}.md")
            with open(sources[size], "w", encoding="utf-8") as out:
                out.write(book(size))
        output = os.path.join(folder, "book.epub")
        times = {(name, size): [] for name, _ in builds for size in sizes}
        for _ in range(args.runs):
            for size in sizes:
                for name, tolv in builds:
                    times[(name, size)].append(seconds(tolv, sources[size], output))
    for name, _ in builds:
        small = statistics.median(times[(name, sizes[0])])
        large = statistics.median(times[(name, sizes[1])])
        print(f"{name}: {sizes[0]} chapters {small:.3f} s, {sizes[1]} chapters {large:.3f} s, "
              f"ratio {large / small:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
