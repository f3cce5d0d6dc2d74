#!/usr/bin/env python3
"""The grammar compiler refuses the shortcuts it cannot prove change nothing: a closer test
followed by anything with a capture or a predicate other than a flag test, and a predicate
that reads the capture text; and it reads a rule's %cache line or says what is wrong with it.
Each case compiles a small grammar and checks the verdict.

    python3 tests/engine/pegc_checks.py grammar/tools/pegc.py
"""

import os
import subprocess
import sys
import tempfile

CLOSER = "&{ tolv_closer_ahead(yy, TOLV_CLOSER_SLASH) }"

# (what, grammar, error expected in the output or None when it must compile)
CASES = [
    ("closer test before byte tests", f"A = '<' {CLOSER} ( !'/' . )* '/'\n", None),
    ("closer test before a recursive rule without effects",
     f"A = {CLOSER} ( 'x' A / 'y' )\n", None),
    ("closer test before a flag test", f"A = {CLOSER} &{{ FLAG_SMART }} 'x'\n", None),
    ("closer test before a capture", f"A = {CLOSER} < 'x' >\n", "closer test must be followed"),
    ("closer test before a rule that captures",
     f"A = {CLOSER} B\nB = 'x' C\nC = < 'y' >\n", "closer test must be followed"),
    ("closer test before another predicate",
     f"A = {CLOSER} &{{ check_timeout(yy->data) }} 'x'\n", "closer test must be followed"),
    ("predicate reading the capture text", "A = < 'x' > &{ yyleng > 0 }\n", "may not read yytext"),
    # The engine runs the actions of finished blocks for good: only where nothing backtracks.
    ("run of finished blocks in a start rule",
     "Doc = ( A &{ tolv_run_finished_blocks(yy) } )*\nA = 'x'\n", None),
    ("run of finished blocks in a rule that is called",
     "Doc = B 'y'\nB = ( A &{ tolv_run_finished_blocks(yy) } )*\nA = 'x'\n",
     "may stand only in a rule that no rule calls"),
    # A rule's caching is said in its grammar file, on the line before it.
    ("cache lines before rules", "%cache never\nA = 'x'*\n%cache at-once\nB = ( A 'y' )*\n", None),
    ("cache line with another word", "%cache sometimes\nA = 'x'\n", "%cache takes"),
    ("two cache lines before one rule", "%cache never\n%cache at-once\nA = 'x'\n",
     "two %cache lines"),
    ("cache line after the last rule", "A = 'x'\n%cache never\n", "after the last rule"),
]


def main():
    pegc = sys.argv[1]
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        for what, grammar, expected in CASES:
            path = os.path.join(work, "case.peg")
            with open(path, "w") as f:
                f.write(grammar)
            run = subprocess.run([sys.executable, pegc, "-o", os.path.join(work, "case.cpp"), path],
                                 capture_output=True, text=True)
            said = run.stdout + run.stderr
            ok = run.returncode == 0 if expected is None else (run.returncode != 0 and expected in said)
            if not ok:
                failed += 1
                print(f"FAIL: {what}: exit {run.returncode}: {said.strip()}")
    print(f"{len(CASES) - failed} of {len(CASES)} cases as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
