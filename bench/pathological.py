#!/usr/bin/env python3
"""pathological.py: tolv on hostile inputs of 1 MB and 4 MB; growth must stay linear.

For every input of the table in bench/pathological_inputs.h (written by the generator tool
tolv_pathological_input), converts the 1 MB and the 4 MB text to HTML with the tolv converter
in a process of its own (median of --runs runs of its processor time, each under a time limit
of wall time) and checks that
  - the conversion ends with status 0 within the limit,
  - it was not abandoned (the failure message in place of the document), and
  - the 4 MB text costs at most 5 times the time of the 1 MB text.
Prints a table and exits nonzero when any input fails a check. With --cmark, cmark converts the
same 1 MB text in the same rounds (alternating with tolv), and the table shows its time and
tolv's time as a multiple of it (the goal: at most 20).

    python3 bench/pathological.py --build build-bench [--only NAME,...] [--sizes 1000000,4000000] [--cmark cmark]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

FAILURE = b"Tolv was unable to parse this file."


def convert(tolv, path, limit, flags):
    with open(os.devnull, "wb") as sink, tempfile.TemporaryFile() as out:
        child = subprocess.Popen([tolv] + flags + [path], stdout=out, stderr=sink)
        try:
            _, status, usage = os.wait4(child.pid, 0) if limit is None else wait_limited(child, limit)
        except TimeoutError:
            return None, None, "time limit"
        # Processor time of the child: on a shared machine its wall time swings with the load.
        elapsed = usage.ru_utime + usage.ru_stime
        code = os.waitstatus_to_exitcode(status)
        out.seek(0)
        head = out.read(len(FAILURE))
    if code != 0:
        return elapsed, usage.ru_maxrss * 1024, f"status {code}"
    if head == FAILURE:
        return elapsed, usage.ru_maxrss * 1024, "abandoned"
    return elapsed, usage.ru_maxrss * 1024, None


def convert_with_cmark(cmark, path, limit):
    """cmark's processor time for the same text (its output thrown away)."""
    with open(os.devnull, "wb") as sink:
        child = subprocess.Popen([cmark, path], stdout=sink, stderr=sink)
        _, _, usage = wait_limited(child, limit)
    return usage.ru_utime + usage.ru_stime


def wait_limited(child, limit):
    deadline = time.monotonic() + limit
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid:
            return pid, status, usage
        if time.monotonic() > deadline:
            child.kill()
            os.wait4(child.pid, 0)
            raise TimeoutError
        time.sleep(0.005)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--build", default=os.path.join(os.path.dirname(here), "build-bench"))
    ap.add_argument("--only", default="", help="comma-separated input names")
    ap.add_argument("--sizes", default="1000000,4000000")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--limit", type=float, default=120.0, help="seconds allowed per conversion")
    ap.add_argument("--flags", default="", help="extra tolv options, e.g. --compatibility")
    ap.add_argument("--cmark", default="", help="cmark, to time beside tolv on the smaller text")
    args = ap.parse_args()

    tolv = os.path.join(args.build, "bin", "tolv")
    generator = os.path.join(args.build, "bench", "tolv_pathological_input")
    small, large = (int(x) for x in args.sizes.split(","))
    listing = subprocess.run([generator, "--list"], capture_output=True, text=True, check=True)
    cases = [line.split("\t") for line in listing.stdout.splitlines()]
    if args.only:
        wanted = set(args.only.split(","))
        cases = [c for c in cases if c[0] in wanted]
    flags = args.flags.split()

    peer = (f" cmark {small / 1e6:g} MB (s) | tolv / cmark |" if args.cmark else "")
    print(f"| input | {small / 1e6:g} MB (s) | {large / 1e6:g} MB (s) | ratio | "
          f"peak memory at {large / 1e6:g} MB (MB) |{peer} result |")
    print("|---|---:|---:|---:|---:|" + ("---:|---:|" if args.cmark else "") + "---|")
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for name, what in cases:
            row = []
            problem = None
            peak = 0
            cmark_times = []
            for size in (small, large):
                path = os.path.join(work, f"{name}-{size}.md")
                with open(path, "wb") as f:
                    subprocess.run([generator, name, str(size)], stdout=f, check=True)
                times = []
                for _ in range(args.runs):
                    elapsed, memory, problem = convert(tolv, path, args.limit, flags)
                    if problem:
                        break
                    times.append(elapsed)
                    peak = max(peak, memory)
                    if args.cmark and size == small:
                        cmark_times.append(convert_with_cmark(args.cmark, path, args.limit))
                if problem:
                    problem = f"{problem} at {size / 1e6:g} MB"
                    break
                row.append(statistics.median(times))
            if problem:
                failures += 1
                cells = [f"{t:.3f}" for t in row] + ["-"] * (2 - len(row))
                print(f"| {name} | {cells[0]} | {cells[1]} | - | - |"
                      + (" - | - |" if args.cmark else "") + f" FAIL: {problem} |")
            else:
                ratio = row[1] / row[0] if row[0] > 0 else float("inf")
                ok = ratio <= 5.0
                failures += not ok
                versus = ""
                if args.cmark:
                    base = statistics.median(cmark_times)
                    versus = f" {base:.4f} | {row[0] / base:.1f} |" if base > 0 else f" {base:.4f} | - |"
                print(f"| {name} | {row[0]:.3f} | {row[1]:.3f} | {ratio:.2f} | {peak / 1e6:.1f} |"
                      f"{versus} {'ok' if ok else 'FAIL: superlinear'} |")
            sys.stdout.flush()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
