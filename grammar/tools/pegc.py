#!/usr/bin/env python3
"""pegc: compiles Tolv grammar files (.peg) into C++ for the backtracking engine.

A grammar file holds rules written the way the rule tables read:

    # comment
    %{
    C++ copied verbatim to the top of the generated file (includes, helpers)
    %}
    Rule = definition, on one or more lines
        1: { C++ body of action 1 }
        2: { C++ body of action 2 }

A definition uses the notation of the tables: juxtaposition is sequence, / ordered choice,
* + ? greedy repetition, &e and !e lookahead, . any byte, 'x' one byte, "abc" a literal,
[a-z] a class ([^..] its complement), ( ) grouping, < e > a text capture, label:Rule a bound
sub-result, {N} the point where action N is queued, and &{ FLAG_X and !FLAG_Y } a predicate on
the extension flags.

Inside an action body: $$ is the value register, each label names its frame slot (a node*&),
yytext and yyleng are the capture text and its length, entry is the queued action (recorded
bounds entry->begin / entry->end, match position entry->position) and data the parser data.

Each rule compiles to one C++ function; each construct to direct code with gotos, in the
manner of a hand-written recursive-descent matcher. Rules that are referenced but defined in
no file compile to rules that never match, so that a grammar can grow one area at a time; they
are listed on standard error.

Speed: before a call or an alternative that would fail at the current byte without any lasting
effect (see "First-byte guards" in peg/analyses.py), the generated code tests the byte in a
table and skips it. Rules that repeat more than byte tests are cached: their failed attempts,
and successes that are repeated, are remembered by position (tolv_cached_call in
grammar/engine.cpp), so that an enclosing alternative that tries them again at the same place
does not read the same text again; so are the loop tails of such rules (see "Cached loop
tails" there). With the environment variable TOLV_PEGC_PLAIN=1 neither tests nor caching are
generated, which gives a reference parser for checking that they change no output.
"""

import argparse
import os
import sys

# The parts live in peg/ beside this file; the build runs it from the source tree, which it
# leaves as it was (no bytecode cache).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from peg.analyses import analyse, check_block_runs, check_closer_tests, check_predicates  # noqa: E402
from peg.generator import generate  # noqa: E402
from peg.model import GrammarError  # noqa: E402
from peg.reader import read_grammar  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('grammars', nargs='+', help='grammar files, read in order')
    ap.add_argument('-o', '--output', required=True, help='C++ file to write')
    ap.add_argument('--export', default='', help='comma-separated start rules to export')
    ap.add_argument('--lookup', default='tolv_rule_named',
                    help='name of the generated rule-lookup function')
    ap.add_argument('--strict', action='store_true', help='fail on undefined rules')
    ap.add_argument('--no-byte-tables', action='store_true',
                    help='call byte rules as functions and run every iteration of byte loops '
                         '(a reference for the test that proves they change nothing)')
    args = ap.parse_args()
    sys.setrecursionlimit(20000)  # ByteRules runs rules within rules at one position
    rules, prologue = {}, []
    exported = [x for x in args.export.split(',') if x]
    try:
        for path in args.grammars:
            read_grammar(path, rules, prologue)
        missing = analyse(rules)
        check_predicates(rules)
        check_closer_tests(rules)
        check_block_runs(rules)
        for name in exported:
            if name not in rules:
                missing.add(name)
        if missing:
            print("pegc: rules not defined yet (they never match): " + ", ".join(sorted(missing)),
                  file=sys.stderr)
            if args.strict:
                return 1
        text = generate(rules, missing, prologue, set(exported), args.lookup,
                        byte_tables=not args.no_byte_tables)
    except GrammarError as e:
        print(f"pegc: {e}", file=sys.stderr)
        return 1
    try:
        with open(args.output, encoding='utf-8') as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    with open(args.output, 'w', encoding='utf-8') as f:
        f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
