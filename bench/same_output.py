#!/usr/bin/env python3
"""same_output.py: checks that two builds of the converter print the same bytes.

Converts every document of the corpus (each *.md under /usr/share/doc and examples/ on its
own), the test documents and the hostile inputs of the pathological table (at --size bytes)
with both converters, under several option sets, HTML and the parse tree with its offsets, and
reports every difference. Used to check that a speed change in the engine or the grammar
compiler changes no output, e.g. against a build whose grammar was compiled with
TOLV_PEGC_PLAIN=1 (no first-byte tests):

    python3 bench/same_output.py build-ref/bin/tolv build-bench/bin/tolv --generator build-bench/bench/tolv_pathological_input
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare import corpus_files, SOURCE  # noqa: E402

OPTION_SETS = [[], ["--compatibility"], ["--tree"], ["--accept", "--reject"], ["--to", "text"],
               ["--to", "opml"], ["--process-html", "--full"]]


def documents(args, work):
    docs = corpus_files()
    for folder, _, names in os.walk(os.path.join(SOURCE, "tests")):
        for name in sorted(names):
            path = os.path.join(folder, name)
            if name.endswith(".md") or os.path.basename(folder) == "golden":
                docs.append(path)
    if args.generator:
        listing = subprocess.run([args.generator, "--list"], capture_output=True, text=True, check=True)
        for line in listing.stdout.splitlines():
            name = line.split("\t")[0]
            path = os.path.join(work, name + ".md")
            with open(path, "wb") as f:
                subprocess.run([args.generator, name, str(args.size)], stdout=f, check=True)
            docs.append(path)
    return docs


def run(tolv, options, path, limit):
    try:
        r = subprocess.run([tolv] + options + [path], capture_output=True, timeout=limit)
        return r.returncode, r.stdout
    except subprocess.TimeoutExpired:
        return "timeout", b""


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("reference")
    ap.add_argument("candidate")
    ap.add_argument("--generator", help="tolv_pathological_input, to add the hostile inputs")
    ap.add_argument("--size", type=int, default=3000)
    ap.add_argument("--limit", type=float, default=60)
    ap.add_argument("--skip", default="", help="comma-separated file names to leave out")
    args = ap.parse_args()
    skip = set(filter(None, args.skip.split(",")))
    with tempfile.TemporaryDirectory() as work:
        docs = [d for d in documents(args, work) if os.path.basename(d) not in skip]
        jobs = [(o, d) for d in docs for o in OPTION_SETS]

        def check(job):
            options, path = job
            a = run(args.reference, options, path, args.limit)
            b = run(args.candidate, options, path, args.limit)
            if a[0] == "timeout" or b[0] == "timeout":
                return f"timeout {' '.join(options)} {path} (reference {a[0]}, candidate {b[0]})"
            return None if a == b else f"DIFFERENT {' '.join(options)} {path}"

        problems = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
            for result in pool.map(check, jobs):
                if result:
                    problems.append(result)
                    print(result, flush=True)
    print(f"{len(jobs)} conversions compared, {len(problems)} differences or timeouts")
    return 1 if any(p.startswith("DIFFERENT") for p in problems) else 0


if __name__ == "__main__":
    sys.exit(main())
