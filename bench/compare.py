#!/usr/bin/env python3
"""compare.py: tolv side by side with cmark, md4c and discount on real Markdown documents.

Builds a corpus from the *.md files under /usr/share/doc and the project's examples/, converts
it to HTML with every converter in one run (the converters alternate within each round, so
that a change in the machine's load touches all of them alike), and prints for each converter
the median wall time, the throughput, the peak resident memory and the ratio of its time to
tolv's. A second table does the same for the corpus repeated ten times. With --all-markdown a
third one reads every distinct *.md file of the machine's installed software and home folders
(see all_markdown_files).

Each conversion is its own process writing to /dev/null, started by /usr/bin/time, which
reports the converter's own processor time and peak resident set. (The rusage of a child that
Python forks itself counts the Python parent's pages the child had before its exec: md4c's
18.6 MiB read as 58.6 MB.) Times are processor time (user + system), and wall time beside.

    python3 bench/compare.py --tolv build-bench/bin/tolv --md4c build-bench/bench/tolv_bench_md4c

bench/run.sh builds what this needs and runs it.
"""

import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def corpus_files():
    files = []
    for root in ("/usr/share/doc", os.path.join(SOURCE, "examples")):
        for folder, _, names in os.walk(root):
            for name in names:
                path = os.path.join(folder, name)
                if name.endswith(".md") and os.path.isfile(path) and not os.path.islink(path):
                    files.append(path)
    return sorted(files)


# Where a machine keeps the documents of what is installed on it: the system's trees, added
# software and the home folders (their toolchains and tools). Scratch space and kernel views
# are left out, and so are the project's own checkouts: its documents come in through examples/,
# as in the corpus.
MARKDOWN_TREES = ("/usr", "/opt", "/srv", "/root", "/home")


def all_markdown_files():
    """Every *.md file on the machine once: by content, since toolchains and packages ship the
    same files in several places (a stable and a nightly copy of one manual)."""
    seen = set()
    files = []
    roots = [os.path.join(SOURCE, "examples")] + [tree for tree in MARKDOWN_TREES if os.path.isdir(tree)]
    for folder, subfolders, names in (entry for root in roots for entry in os.walk(root)):
        subfolders.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            if not name.endswith(".md") or os.path.islink(path) or not os.path.isfile(path):
                continue
            try:
                with open(path, "rb") as f:
                    digest = hashlib.sha1(f.read()).digest()
            except OSError:
                continue
            if digest not in seen:
                seen.add(digest)
                files.append(path)
    return files


def build_corpus(out_dir, repeat, files=None, name=None):
    files = files if files is not None else corpus_files()
    parts = []
    for path in files:
        with open(path, "rb") as f:
            parts.append(f.read().replace(b"\0", b""))
    # Blank lines between documents, so that no block runs from one into the next.
    one = b"\n\n".join(parts) + b"\n"
    path = os.path.join(out_dir, name or f"corpus-x{repeat}.md")
    with open(path, "wb") as f:
        for _ in range(repeat):
            f.write(one)
    return path, len(files), len(one) * repeat


TIME = "/usr/bin/time"


def run_once(command, corpus):
    """(processor seconds, wall seconds, peak resident bytes) of one conversion."""
    with open(os.devnull, "wb") as sink, tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        child = subprocess.run([TIME, "-o", report.name, "-f", "%U %S %M"] + command + [corpus],
                               stdout=sink, stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - start
        fields = report.read().split()
    if child.returncode != 0 or len(fields) < 3:
        error = child.stderr.decode(errors="replace").strip()
        raise RuntimeError(f"{' '.join(command)} failed ({child.returncode}): {error}")
    user, system, peak_kb = float(fields[-3]), float(fields[-2]), int(fields[-1])
    return user + system, elapsed, peak_kb * 1024


def measure(converters, corpus, runs):
    cpu = {name: [] for name, _ in converters}
    wall = {name: [] for name, _ in converters}
    memory = {name: [] for name, _ in converters}
    for round_number in range(runs):
        # Alternate the order from round to round as well.
        order = converters if round_number % 2 == 0 else list(reversed(converters))
        for name, command in order:
            used, elapsed, peak = run_once(command, corpus)
            cpu[name].append(used)
            wall[name].append(elapsed)
            memory[name].append(peak)
    return ({n: statistics.median(t) for n, t in cpu.items()},
            {n: statistics.median(t) for n, t in wall.items()},
            {n: max(m) for n, m in memory.items()})


def table(title, converters, size, cpu, wall, memory):
    lines = [title, "",
             "| converter | median processor time (s) | median wall time (s) | throughput (MB/s) | "
             "peak memory (MiB) | memory / input | time / cmark time |",
             "|---|---:|---:|---:|---:|---:|---:|"]
    base = cpu["cmark"]
    for name, _ in converters:
        t = cpu[name]
        lines.append(f"| {name} | {t:.3f} | {wall[name]:.3f} | {size / t / 1e6:.1f} | "
                     f"{memory[name] / 2**20:.1f} | {memory[name] / size:.2f} | {t / base:.2f} |")
    return "\n".join(lines)


def verify_tolv_output(tolv, corpus):
    # A conversion that was abandoned prints the failure message in place of the document:
    # its speed would mean nothing.
    out = subprocess.run([tolv, corpus], capture_output=True, check=True).stdout
    return len(out), out.startswith(b"Tolv was unable to parse this file.")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--tolv", default=os.path.join(SOURCE, "build-bench", "bin", "tolv"))
    ap.add_argument("--md4c", default=os.path.join(SOURCE, "build-bench", "bench", "tolv_bench_md4c"))
    ap.add_argument("--runs", type=int, default=5, help="runs of each converter on the corpus")
    ap.add_argument("--runs-x10", type=int, default=3, help="runs on the corpus repeated ten times (0: none)")
    ap.add_argument("--work", default=os.path.join(SOURCE, "build-bench", "corpus"),
                    help="folder for the corpus files")
    ap.add_argument("--all-markdown", type=int, default=0, metavar="RUNS",
                    help="runs on every distinct *.md file of the machine (0: none)")
    ap.add_argument("--before", help="command of an earlier tolv build to run beside")
    args = ap.parse_args()

    converters = [("tolv", [args.tolv]), ("cmark", ["cmark"]), ("md4c", [args.md4c]),
                  ("discount", ["markdown"])]
    if args.before:
        # Another build of tolv in the same run, for the figures of a step: a command line
        # (e.g. "env LD_LIBRARY_PATH=DIR DIR/tolv").
        converters.insert(1, ("tolv before", args.before.split()))
    if not os.access(TIME, os.X_OK):
        sys.exit(f"compare.py: {TIME} not found (Debian package time)")
    for name, command in converters:
        if not (shutil.which(command[0]) or os.access(command[0], os.X_OK)):
            sys.exit(f"compare.py: {name} ({command[0]}) not found; bench/run.sh installs the peers")
    os.makedirs(args.work, exist_ok=True)

    cpu = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    print(f"machine: {cpu}, {os.cpu_count()} logical processors, {os.uname().sysname} "
          f"{os.uname().release}")

    for repeat, runs in ((1, args.runs), (10, args.runs_x10), ("all", args.all_markdown)):
        if runs <= 0:
            continue
        if repeat == "all":
            corpus, count, size = build_corpus(args.work, 1, all_markdown_files(), "all-markdown.md")
        else:
            corpus, count, size = build_corpus(args.work, repeat)
        html, abandoned = verify_tolv_output(args.tolv, corpus)
        cpu, wall, memory = measure(converters, corpus, runs)
        wrote = ("ABANDONED: tolv printed the failure message, its figures are not a conversion"
                 if abandoned else f"tolv wrote {html / 1e6:.2f} MB of HTML")
        label = "every Markdown file of the machine" if repeat == "all" else f"corpus x{repeat}"
        title = (f"{label}: {count} documents, {size / 1e6:.2f} MB ({wrote}); "
                 f"median of {runs} runs")
        print()
        print(table(title, converters, size, cpu, wall, memory))
        print(f"\ntolv / cmark processor time: {cpu['tolv'] / cpu['cmark']:.2f}; "
              f"tolv / md4c: {cpu['tolv'] / cpu['md4c']:.2f}; "
              f"tolv peak memory / input: {memory['tolv'] / size:.2f}")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
