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
effect (see "First-byte guards"), the generated code tests the byte in a table and skips it.
Rules that repeat more than byte tests are cached: their failed attempts, and successes that
are repeated, are remembered by position (tolv_cached_call in grammar/engine.cpp), so that an
enclosing alternative that tries them again at the same place does not read the same text
again; so are the loop tails of such rules (see "Cached loop tails"). With the environment variable
TOLV_PEGC_PLAIN=1 neither tests nor caching are generated, which gives a reference parser for
checking that they change no output.
"""

import argparse
import os
import re
from typing import NamedTuple
import sys


class GrammarError(Exception):
    pass


# ------------------------------------------------------------------------------------------
# Expression tree


class Expr:
    pass


class Seq(Expr):
    def __init__(self, items):
        self.items = items


class Alt(Expr):
    def __init__(self, alts):
        self.alts = alts


class Rep(Expr):
    def __init__(self, kind, expr):
        self.kind = kind  # '*', '+', '?'
        self.expr = expr


class Look(Expr):
    def __init__(self, kind, expr):
        self.kind = kind  # '&', '!'
        self.expr = expr


class Dot(Expr):
    pass


class Char(Expr):
    def __init__(self, byte):
        self.byte = byte


class Str(Expr):
    def __init__(self, data):
        self.data = data


class Class(Expr):
    def __init__(self, bits):
        self.bits = bits  # 256 booleans


class Capture(Expr):
    def __init__(self, expr):
        self.expr = expr


class Action(Expr):
    def __init__(self, number):
        self.number = number


class Pred(Expr):
    def __init__(self, code):
        self.code = code


class Call(Expr):
    def __init__(self, name, label):
        self.name = name
        self.label = label


class Rule:
    def __init__(self, name, expr, actions, origin, caching=None):
        self.name = name
        self.expr = expr
        self.actions = actions  # number -> code
        self.origin = origin
        self.labels = []
        # None (the compiler decides), 'never' or 'at-once': what the rule's %cache line says
        self.caching = caching


# ------------------------------------------------------------------------------------------
# Reading grammar files

ESCAPES = {'n': 10, 't': 9, 'r': 13, '\\': 92, "'": 39, '"': 34, ']': 93, '[': 91,
           '-': 45, '^': 94, '0': 0, 'a': 7, 'b': 8, 'f': 12, 'v': 11}


class Reader:
    def __init__(self, text, path):
        self.text = text
        self.path = path
        self.i = 0

    def where(self):
        line = self.text.count('\n', 0, self.i) + 1
        return f"{self.path}:{line}"

    def error(self, message):
        raise GrammarError(f"{self.where()}: {message}")

    def skip_space(self):
        t = self.text
        while self.i < len(t):
            c = t[self.i]
            if c in ' \t\r\n':
                self.i += 1
            elif c == '#':
                while self.i < len(t) and t[self.i] != '\n':
                    self.i += 1
            else:
                break

    def peek(self, s):
        return self.text.startswith(s, self.i)

    def at_end(self):
        self.skip_space()
        return self.i >= len(self.text)

    def escape(self):
        # at the backslash
        t = self.text
        self.i += 1
        if self.i >= len(t):
            self.error("escape at end of file")
        c = t[self.i]
        if c == 'x':
            h = t[self.i + 1:self.i + 3]
            if not re.fullmatch(r'[0-9A-Fa-f]{2}', h):
                self.error("\\x needs two hexadecimal digits")
            self.i += 3
            return int(h, 16)
        if c in ESCAPES:
            self.i += 1
            return ESCAPES[c]
        self.error(f"unknown escape \\{c}")

    def byte_literal(self, quote):
        # at the opening quote; returns a list of byte values
        t = self.text
        self.i += 1
        out = []
        while True:
            if self.i >= len(t) or t[self.i] == '\n':
                self.error("unterminated literal")
            c = t[self.i]
            if c == quote:
                self.i += 1
                return out
            if c == '\\':
                out.append(self.escape())
            else:
                out.extend(c.encode('utf-8'))
                self.i += 1

    def char_class(self):
        t = self.text
        self.i += 1
        negate = False
        if self.peek('^'):
            negate = True
            self.i += 1
        members = []
        first = True
        while True:
            if self.i >= len(t) or t[self.i] == '\n':
                self.error("unterminated class")
            c = t[self.i]
            if c == ']' and not first:
                self.i += 1
                break
            first = False
            if c == '\\':
                lo = self.escape()
            else:
                lo = ord(c)
                if lo > 127:
                    self.error("classes hold ASCII bytes or \\x escapes")
                self.i += 1
            if self.peek('-') and not self.text.startswith(']', self.i + 1):
                self.i += 1
                if self.text[self.i] == '\\':
                    hi = self.escape()
                else:
                    hi = ord(self.text[self.i])
                    self.i += 1
                if hi < lo:
                    self.error("reversed range in class")
                members.extend(range(lo, hi + 1))
            else:
                members.append(lo)
        bits = [False] * 256
        for m in members:
            bits[m] = True
        if negate:
            bits = [not b for b in bits]
        return Class(bits)

    def braced(self):
        # at '{'; returns the text between the braces, braces in C++ strings respected
        t = self.text
        depth = 0
        start = self.i + 1
        while self.i < len(t):
            c = t[self.i]
            if c in '"\'':
                q = c
                self.i += 1
                while self.i < len(t) and t[self.i] != q:
                    if t[self.i] == '\\':
                        self.i += 1
                    self.i += 1
            elif c == '{':
                depth += 1
            elif c == '}':
                depth -= 1
                if depth == 0:
                    body = t[start:self.i]
                    self.i += 1
                    return body
            self.i += 1
        self.error("unbalanced braces")

    IDENT = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')
    NUMBER = re.compile(r'[0-9]+')

    def ident(self):
        m = self.IDENT.match(self.text, self.i)
        return m.group(0) if m else None

    def at_rule_start(self):
        # an identifier followed by '=' begins a rule
        self.skip_space()
        m = self.IDENT.match(self.text, self.i)
        if not m:
            return False
        j = m.end()
        while j < len(self.text) and self.text[j] in ' \t':
            j += 1
        return j < len(self.text) and self.text[j] == '='

    def at_action_body(self):
        self.skip_space()
        return re.match(r'[0-9]+\s*:\s*\{', self.text[self.i:self.i + 40]) is not None

    # expression grammar: alt <- seq ('/' seq)*; seq <- prefix*; prefix <- [&!]? suffix;
    # suffix <- primary [*+?]?

    def alt(self):
        alts = [self.seq()]
        while True:
            self.skip_space()
            if self.peek('/'):
                self.i += 1
                alts.append(self.seq())
            else:
                break
        return alts[0] if len(alts) == 1 else Alt(alts)

    def seq(self):
        items = []
        while True:
            self.skip_space()
            if self.i >= len(self.text):
                break
            c = self.text[self.i]
            if c in '/)>' or self.at_rule_start() or self.at_action_body() or self.peek('%{') or self.peek('%cache'):
                break
            items.append(self.prefix())
        return items[0] if len(items) == 1 else Seq(items)

    def prefix(self):
        self.skip_space()
        if self.peek('&{'):
            self.i += 1
            code = self.braced()
            return Pred(code.strip())
        if self.peek('&') or self.peek('!'):
            kind = self.text[self.i]
            self.i += 1
            return Look(kind, self.suffix())
        return self.suffix()

    def suffix(self):
        e = self.primary()
        if self.i < len(self.text) and self.text[self.i] in '*+?':
            kind = self.text[self.i]
            self.i += 1
            e = Rep(kind, e)
        return e

    def primary(self):
        self.skip_space()
        t = self.text
        if self.i >= len(t):
            self.error("expression expected")
        c = t[self.i]
        if c == '(':
            self.i += 1
            e = self.alt()
            self.skip_space()
            if not self.peek(')'):
                self.error("')' expected")
            self.i += 1
            return e
        if c == '<':
            self.i += 1
            e = self.alt()
            self.skip_space()
            if not self.peek('>'):
                self.error("'>' expected")
            self.i += 1
            return Capture(e)
        if c == '.':
            self.i += 1
            return Dot()
        if c == "'":
            data = self.byte_literal("'")
            if len(data) != 1:
                self.error("'x' holds exactly one byte; use \"..\" for more")
            return Char(data[0])
        if c == '"':
            data = self.byte_literal('"')
            return Str(data) if len(data) != 1 else Char(data[0])
        if c == '[':
            return self.char_class()
        if c == '{':
            m = re.match(r'\{\s*([0-9]+)\s*\}', t[self.i:])
            if not m:
                self.error("{N} expected")
            self.i += m.end()
            return Action(int(m.group(1)))
        name = self.ident()
        if name:
            self.i += len(name)
            if self.peek(':'):
                self.i += 1
                target = self.ident()
                if not target:
                    self.error("rule name expected after label")
                self.i += len(target)
                return Call(target, name)
            return Call(name, None)
        self.error(f"unexpected {c!r}")


def read_grammar(path, rules, prologue):
    with open(path, encoding='utf-8') as f:
        r = Reader(f.read(), path)
    caching = None  # the %cache line that stands before the next rule, if any
    while not r.at_end():
        if r.peek('%{'):
            end = r.text.find('%}', r.i)
            if end < 0:
                r.error("unterminated %{")
            prologue.append(r.text[r.i + 2:end])
            r.i = end + 2
            continue
        if r.peek('%cache'):
            m = re.match(r'%cache[ \t]+(never|at-once)[ \t]*(?=\n|$)', r.text[r.i:])
            if not m:
                r.error("%cache takes 'never' or 'at-once'")
            if caching is not None:
                r.error("two %cache lines before one rule")
            caching = m.group(1)
            r.i += m.end()
            continue
        if not r.at_rule_start():
            r.error("rule expected")
        origin = r.where()
        name = r.ident()
        r.i += len(name)
        r.skip_space()
        r.i += 1  # '='
        expr = r.alt()
        actions = {}
        while r.at_action_body():
            m = re.match(r'([0-9]+)\s*:\s*', r.text[r.i:])
            number = int(m.group(1))
            r.i += m.end()
            if number in actions:
                r.error(f"action {number} of {name} given twice")
            actions[number] = r.braced()
        r.skip_space()
        if r.i < len(r.text) and r.text[r.i] in '/)>':
            r.error(f"unexpected {r.text[r.i]!r}")
        if name in rules:
            raise GrammarError(f"{origin}: rule {name} defined again (first at "
                               f"{rules[name].origin})")
        rules[name] = Rule(name, expr, actions, origin, caching)
        caching = None
    if caching is not None:
        raise GrammarError(f"{path}: %cache line after the last rule")


# ------------------------------------------------------------------------------------------
# Checks


def walk(e, fn):
    fn(e)
    if isinstance(e, Seq):
        for x in e.items:
            walk(x, fn)
    elif isinstance(e, Alt):
        for x in e.alts:
            walk(x, fn)
    elif isinstance(e, (Rep, Look, Capture)):
        walk(e.expr, fn)


def analyse(rules):
    missing = set()
    for rule in rules.values():
        used_actions = []
        labels = []

        def visit(e):
            if isinstance(e, Action):
                used_actions.append(e.number)
            elif isinstance(e, Call):
                if e.name not in rules:
                    missing.add(e.name)
                if e.label and e.label not in labels:
                    labels.append(e.label)
        walk(rule.expr, visit)
        rule.labels = labels
        for n in used_actions:
            if n not in rule.actions:
                raise GrammarError(f"{rule.origin}: {rule.name} queues {{{n}}} but gives no "
                                   f"action {n}")
        for n in rule.actions:
            if n not in used_actions:
                raise GrammarError(f"{rule.origin}: action {n} of {rule.name} is never queued")
    return missing



# ------------------------------------------------------------------------------------------
# First-byte guards


class Verdict(NamedTuple):
    """What classify(e) says of an expression (see below)."""
    kind: str        # 'guard' or 'skip'
    bits: frozenset  # the bytes at which e may do more than the verdict says
    refresh: str     # whether a flag test refreshes the capture text: 'no', 'yes' or 'maybe'
    sure: bool       # for a skip: outside bits, e always succeeds (it never fails)

#
# A guard of an expression is a byte set G such that, whenever a byte b is present at the
# current position (pos < limit) and b is not in G, the expression fails before it has any
# lasting effect: it moves no capture bound and runs no predicate other than a flag test.
# Queued actions are no lasting effect (a failure truncates the queue), and a flag test's only
# effect is a refresh of the capture text, which the generated skip repeats. Such an
# expression may be skipped by a table lookup on the byte, with the same result as running it.
#
# classify(e) gives one of
#   Verdict('guard', bits, refresh, sure)  e fails without lasting effect when the byte is
#                                          not in bits;
#   Verdict('skip', bits, refresh, sure)   e consumes nothing and has no lasting effect when
#                                          the byte is not in bits: it succeeds without
#                                          consuming (always, when `sure`) or fails;
#   None                                   no such promise (a capture or a predicate with
#                                          effects).
# `refresh` says whether, in that case, a flag test refreshes the capture text: 'no', 'yes' or
# 'maybe'. A refresh repeated while no bound moved changes nothing, so 'yes' absorbs what follows
# it; a skip is generated only where the refresh is known ('no' or 'yes').

ALL_BYTES = frozenset(range(256))
FLAG_ONLY = re.compile(r'^(\s|!|\(|\)|\band\b|\bor\b|\bFLAG_[A-Z_]+\b)*$')


def pure_flag_test(code):
    return FLAG_ONLY.match(code) is not None


# A closer test (tolv_closer_ahead) reads only the input: it moves no capture bound and, unlike
# other predicates, does not refresh the capture text. It fails only where the closer it names
# cannot lie ahead, and the grammar places it only before the part of its sequence that needs
# that closer, so the sequence would fail anyway. It may stand only where what follows it in its
# sequence has no lasting effect either (check_closer_tests), so that failing at it leaves
# exactly what failing later would.
CLOSER_TEST = re.compile(r'^\s*tolv_closer_ahead\(yy, TOLV_CLOSER_[A-Z_]+\)\s*$')


def closer_test(code):
    return CLOSER_TEST.match(code) is not None


# The run of finished top-level blocks (tolv_run_finished_blocks) runs the actions queued so far
# and always holds. Like a closer test it moves no bound and refreshes no capture text, so the
# parse around it goes as it would without it. Since the actions it runs cannot be taken back,
# only a rule that no rule calls (a start rule) may hold it (check_block_runs): around its loop
# nothing backtracks over a finished block.
BLOCK_RUN = re.compile(r'^\s*tolv_run_finished_blocks\(yy\)\s*$')


def block_run(code):
    return BLOCK_RUN.match(code) is not None


def check_block_runs(rules):
    called = set()
    for rule in rules.values():
        walk(rule.expr, lambda e: called.add(e.name) if isinstance(e, Call) else None)
    for rule in rules.values():
        found = []
        walk(rule.expr, lambda e: found.append(e) if isinstance(e, Pred) and block_run(e.code) else None)
        if found and rule.name in called:
            raise GrammarError(f"{rule.origin}: {rule.name}: a run of finished blocks may stand only "
                               "in a rule that no rule calls")


def without_effects(e, rules, flag_tests=False):
    """No capture and no predicate but closer tests (and, with flag_tests, flag tests) in e or
    any rule it reaches."""
    seen, todo = set(), [e]
    while todo:
        found = []
        walk(todo.pop(), found.append)
        for x in found:
            if isinstance(x, Capture):
                return False
            if isinstance(x, Pred) and not (closer_test(x.code) or
                                            (flag_tests and pure_flag_test(x.code))):
                return False
            if isinstance(x, Call) and x.name in rules and x.name not in seen:
                seen.add(x.name)
                todo.append(rules[x.name].expr)
    return True


def check_predicates(rules):
    """Predicates test flags and input, never the capture text: a closer test that fails early
    leaves the refreshes of that text by the flag tests after it undone."""
    def visit(e, rule):
        if isinstance(e, Pred) and re.search(r'\byytext\b|\byyleng\b', e.code):
            raise GrammarError(f"{rule.origin}: {rule.name}: a predicate may not read yytext")
    for rule in rules.values():
        walk(rule.expr, lambda e, rule=rule: visit(e, rule))


def check_closer_tests(rules):
    def visit(e, rule):
        if isinstance(e, Seq):
            for k, x in enumerate(e.items):
                if isinstance(x, Pred) and closer_test(x.code):
                    # Flag tests may follow: their refresh of the capture text moves no
                    # bound, and the text between refreshes is seen by predicates only, none
                    # of which may read it (check_predicates).
                    rest = Seq(e.items[k + 1:])
                    if not without_effects(rest, rules, flag_tests=True):
                        raise GrammarError(f"{rule.origin}: {rule.name}: a closer test must be "
                                           "followed only by what has no lasting effect")
    for rule in rules.values():
        walk(rule.expr, lambda e, rule=rule: visit(e, rule))


class GuardAnalysis:
    def __init__(self, rules):
        self.rules = rules
        self.rule_class = {}
        self.rule_pure = {}

    def pure(self, e):
        """No capture and no predicate other than flag tests anywhere in e."""
        if isinstance(e, Capture):
            return False
        if isinstance(e, Pred):
            return pure_flag_test(e.code) or closer_test(e.code)
        if isinstance(e, Call):
            if e.name not in self.rules:
                return True
            if e.name not in self.rule_pure:
                self.rule_pure[e.name] = False  # recursion: assume the worst
                self.rule_pure[e.name] = self.pure(self.rules[e.name].expr)
            return self.rule_pure[e.name]
        if isinstance(e, Seq):
            return all(self.pure(x) for x in e.items)
        if isinstance(e, Alt):
            return all(self.pure(x) for x in e.alts)
        if isinstance(e, (Rep, Look)):
            return self.pure(e.expr)
        return True

    def call(self, name):
        if name not in self.rules:
            return Verdict('guard', frozenset(), 'no', False)  # a rule defined nowhere never matches
        if name not in self.rule_class:
            self.rule_class[name] = None  # recursion: no promise
            self.rule_class[name] = self.classify(self.rules[name].expr)
        return self.rule_class[name]

    @staticmethod
    def then(first, second, first_sure):
        """The refresh of `first` followed by `second`, which runs surely or not."""
        if first == 'yes':
            return 'yes'
        if second == 'no':
            return first
        if first == 'no' and second == 'yes' and first_sure:
            return 'yes'
        return 'maybe'

    def classify(self, e):
        none = frozenset()
        if isinstance(e, Char):
            return Verdict('guard', frozenset([e.byte]), 'no', False)
        if isinstance(e, Str):
            if not e.data:
                return Verdict('skip', none, 'no', True)
            return Verdict('guard', frozenset([e.data[0]]), 'no', False)
        if isinstance(e, Class):
            return Verdict('guard', frozenset(b for b in range(256) if e.bits[b]), 'no', False)
        if isinstance(e, Dot):
            return Verdict('guard', ALL_BYTES, 'no', False)
        if isinstance(e, Action):
            return Verdict('skip', none, 'no', True)
        if isinstance(e, Pred):
            if closer_test(e.code):
                return Verdict('skip', none, 'no', False)
            return Verdict('skip', none, 'yes', False) if pure_flag_test(e.code) else None
        if isinstance(e, Capture):
            return None
        if isinstance(e, Call):
            return self.call(e.name)
        if isinstance(e, Look):
            if isinstance(e.expr, Dot):
                # a byte is present: &. succeeds and !. fails, both without consuming
                if e.kind == '&':
                    return Verdict('skip', none, 'no', True)
                return Verdict('guard', none, 'no', False)
            c = self.classify(e.expr)
            if e.kind == '&' and c is not None and c.kind == 'guard':
                return c
            if c is None:
                return Verdict('skip', none, 'maybe', False) if self.pure(e.expr) else None
            return Verdict('skip', c.bits, c.refresh, False)
        if isinstance(e, Rep):
            c = self.classify(e.expr)
            if c is None:
                return None
            if e.kind == '+':
                return c
            return Verdict('skip', c.bits, c.refresh, True)
        if isinstance(e, Seq):
            bits, refresh, sure = none, 'no', True
            for x in e.items:
                c = self.classify(x)
                if c is None:
                    return None
                bits, refresh = bits | c.bits, self.then(refresh, c.refresh, sure)
                if c.kind == 'guard':
                    return Verdict('guard', bits, refresh, False)
                sure = sure and c.sure
            return Verdict('skip', bits, refresh, sure)
        if isinstance(e, Alt):
            bits, refresh, runs, sure = none, 'no', True, False
            all_guard = True
            for a in e.alts:
                c = self.classify(a)
                if c is None:
                    return None
                bits, refresh = bits | c.bits, self.then(refresh, c.refresh, runs)
                if c.kind != 'guard':
                    all_guard = False
                    runs = False  # a later alternative runs only if this one fails
                    sure = sure or c.sure
            return Verdict('guard', bits, refresh, False) if all_guard else Verdict('skip', bits, refresh, sure)
        return None

    def guard(self, e):
        """(bits, refresh) for a test worth making before e, or None."""
        c = self.classify(e)
        if c is None or c.kind != 'guard' or c.bits == ALL_BYTES or c.refresh == 'maybe':
            return None
        return c.bits, c.refresh == 'yes'


class FirstBytes:
    """The bytes a match of a rule can begin with, for the failure cache's bypass.

    first(e) is (bits, nullable): a match of e that consumes input begins with a byte in bits,
    and e can match without consuming only when nullable. A rule that is not nullable fails at
    a byte outside its bits, so its attempt there need not go through the cache: the cache is
    only an optimisation, and a wrong answer here would cost time, never change a result. A
    lookahead over anything but a byte test may read far before it decides, so it counts as
    able to begin with any byte: such attempts keep the cache.
    """

    def __init__(self, rules):
        self.rules = rules
        self.memo = {}

    def rule(self, name):
        if name not in self.rules:
            return frozenset(), False  # a rule defined nowhere never matches
        if name not in self.memo:
            self.memo[name] = (ALL_BYTES, True)  # recursion: assume the widest
            self.memo[name] = self.first(self.rules[name].expr)
        return self.memo[name]

    def first(self, e):
        none = frozenset()
        if isinstance(e, Char):
            return frozenset([e.byte]), False
        if isinstance(e, Str):
            return (frozenset([e.data[0]]), False) if e.data else (none, True)
        if isinstance(e, Class):
            return frozenset(b for b in range(256) if e.bits[b]), False
        if isinstance(e, Dot):
            return ALL_BYTES, False
        if isinstance(e, (Action, Pred)):
            return none, True
        if isinstance(e, Capture):
            return self.first(e.expr)
        if isinstance(e, Call):
            return self.rule(e.name)
        if isinstance(e, Look):
            if isinstance(e.expr, (Dot, Char, Str, Class)):
                return none, True
            return ALL_BYTES, True
        if isinstance(e, Rep):
            bits, nullable = self.first(e.expr)
            return bits, nullable or e.kind != '+'
        if isinstance(e, Seq):
            bits = none
            for x in e.items:
                b, nullable = self.first(x)
                bits |= b
                if not nullable:
                    return bits, False
            return bits, True
        if isinstance(e, Alt):
            bits, nullable = none, False
            for a in e.alts:
                b, n = self.first(a)
                bits, nullable = bits | b, nullable or n
            return bits, nullable
        return ALL_BYTES, True


# ------------------------------------------------------------------------------------------
# Byte rules


class NeedsMore(Exception):
    """The generated code would look past the byte at the current position, or do what a
    table cannot say (a cache lookup, an action before the end, a predicate on more than the
    flags)."""


class NeedsByte(NeedsMore):
    """The generated code would read the byte after the ones the run is given."""


class FlagValues(dict):
    """The flag values a byte rule's table is made for, noting the flags a run asked for
    beyond them."""

    def __init__(self, values):
        super().__init__(values)
        self.consulted = set()


class ByteRules:
    """Rules whose whole run is decided by the byte at the current position and the flags.

    A small lexical rule (NormalChar, Spacechar, StartList ...) costs a call, and the calls of
    the rules it tries, for a test of one byte; so does an inline rule tried at every position
    that fails at most bytes at once (Math). Where a rule's run is known from that byte alone, a
    table tells the result and everything the run leaves behind: whether it matched and
    consumed the byte, where it left the capture bounds and the bounds of the pending capture
    text (captures and flag tests move them even in failed alternatives), the rule calls it made
    (which the cache's keeping decisions and the work counters see) and whether it queued its
    action. Each call of such a rule then reads the table instead (`yy_Name_byte`), except where
    the table says the run needs more (the next byte, a cache lookup ...), at the end of the
    read input, and near the depth limit (where a call inside could be cut): there the rule
    function runs as before.

    Where the run at a space, tab or line end needs only the next byte as well (Endline and
    Space at the space before a word: 8% of a corpus parse went to Endline's calls there), the
    entry points to a second table by that next byte, at most four of them a rule, a table
    shared by the flag sets that give the same one.

    The table follows the generated code, first-byte tests included, so the calls it counts are
    the calls the rule function makes. A rule qualifies when it is not cached (a table tells
    only its last action, standing last in its sequence); what its run meets is checked as it runs: a
    cached rule it calls may only be passed by at a byte outside its first-byte set (where the
    call runs the rule without the cache), and any predicate but a flag test makes the entry fall
    back to the rule function. Actions and labels inside queue entries (a labelled call's result,
    the frame of a rule's labels, an inner rule's action): where the attempt that queued them
    fails, the queue is cut back and they leave nothing, so a table may pass them by (Link and
    the citation forms at every quote: Label's capture and LocMarker, then no '['); where they
    would stand after the run, the entry falls back to the rule function.
    """

    SLOW, MATCH, CONSUMED, EFFECT, QUEUE, SECOND, CONSUMED_TWO = 1, 2, 4, 8, 16, 32, 64
    # Where a bound ends up, as a code of 3 bits: 0 unchanged, then the capture bounds met and
    # the position (before the byte, after it, after the next).
    CODES = {'B0': 1, 'E0': 2, 0: 3, 1: 4, 2: 5}
    VALUES = {1: 'b0', 2: 'e0', 3: 'p0', 4: 'p0 + 1', 5: 'p0 + 2'}
    # Second tables of a rule at most: a byte whose run needs the next one (Endline's space,
    # which a line end or a word may follow) gets a table by that next byte, 1 KiB each.
    MAX_SECOND_TABLES = 4
    SECOND_FIRSTS = frozenset(b' \t\n\r')
    FIELDS = ('begin', 'end', 'text_begin', 'text_end')
    OWN = {'begin': 'B0', 'end': 'E0', 'text_begin': 'TB0', 'text_end': 'TE0'}

    def __init__(self, rules, guards, guard_test_of, first_bytes, cached, tails):
        self.rules = rules
        self.guards = guards
        self.guard_test_of = guard_test_of  # e -> (bits, refresh) or None, as generated
        self.first_bytes = first_bytes
        self.cached = cached
        # The repetitions where a loop tail begins: a run that reaches one asks the cache.
        self.tail_loops = set()
        for name in tails:
            node, index = loop_tail_path(rules[name].expr, rules)[-1]
            self.tail_loops.add(id(node.items[index]))

    def qualifies(self, name):
        # Actions but the last one are queue entries like any other: a table tells the bytes
        # where the run fails (Str at every byte no word begins with) or queues none of them.
        return name in self.rules and name not in self.cached

    @staticmethod
    def fresh_state():
        return {'pos': 0, 'calls': 0, 'queued': False, 'thunks': 0, 'depth': 0, 'levels': 0,
                'begin': 'B0', 'end': 'E0', 'text_begin': 'TB0', 'text_end': 'TE0'}

    # Running the generated code on one byte (or two) ---------------------------------------

    def table(self, name, flag_values, first=None):
        """The entries of the rule at each byte (after `first`, for a second table), the rule
        functions nested deepest, and the bytes whose run needs the next byte."""
        entries, levels, needs_next = [], 0, []
        for byte in range(256):
            st = self.fresh_state()
            data = byte if first is None else bytes([first, byte])
            try:
                matched = self.run_rule(name, data, flag_values, st, top=True)
                if matched and st['thunks']:
                    raise NeedsMore()  # queue entries a table does not make
            except NeedsByte:
                entries.append(self.SLOW)
                needs_next.append(byte)
                continue
            except (NeedsMore, RecursionError):
                entries.append(self.SLOW)
                continue
            levels = max(levels, st['levels'])
            entry = st['calls'] << 24
            if matched:
                entry |= self.MATCH | {0: 0, 1: self.CONSUMED, 2: self.CONSUMED_TWO}[st['pos']]
                entry |= self.QUEUE if st['queued'] else 0
            codes = 0
            for k, field in enumerate(self.FIELDS):
                if st[field] != self.OWN[field]:
                    codes |= self.CODES[st[field]] << (8 + 3 * k)
            if codes:
                entry |= self.EFFECT | codes
            entries.append(entry)
        return entries, levels, needs_next

    @staticmethod
    def at(data, st, ahead=0):
        """The byte the generated code reads at the run's position (`ahead` bytes further):
        `data` is the byte the run is given, or the two bytes of a second table's run."""
        k = st['pos'] + ahead
        if isinstance(data, int):
            if k != 0:
                raise NeedsByte()
            return data
        if k >= len(data):
            raise NeedsByte()
        return data[k]

    def run_rule(self, name, byte, flags, st, top=False):
        if name not in self.rules:
            return False  # a rule defined nowhere never matches (and counts no call)
        if name in self.cached:
            # The call runs the rule without the cache only at a byte outside its first-byte
            # set; a rule with a loop tail looks the tail up in the cache.
            bits, nullable = self.first_bytes.rule(name)
            if nullable or bits == ALL_BYTES or self.at(byte, st) in bits:
                raise NeedsMore()
        st['calls'] += 1
        st['depth'] += 1
        st['levels'] = max(st['levels'], st['depth'])
        start, thunks = st['pos'], st['thunks']
        labelled = bool(self.rules[name].labels)
        if labelled:
            st['thunks'] += 1  # the frame of its labels (yyPush)
        expr = self.rules[name].expr
        last_action = None
        if top and isinstance(expr, Seq) and isinstance(expr.items[-1], Action):
            last_action, expr = expr.items[-1], Seq(expr.items[:-1])
        matched = self.run(expr, byte, flags, st)
        if matched and last_action is not None:
            st['queued'] = True
        if matched and labelled:
            st['thunks'] += 1  # yyPop
        if not matched:
            st['pos'], st['thunks'] = start, thunks
        st['depth'] -= 1
        return matched

    def refresh(self, st):
        st['text_begin'], st['text_end'] = st['begin'], st['end']

    def skipped(self, e, byte, st):
        """Whether the first-byte test generated before e skips it (refreshing as it does)."""
        g = self.guard_test_of(e)
        if g is None:
            return False
        bits, refresh = g
        if self.at(byte, st) in bits:
            return False
        if refresh:
            self.refresh(st)
        return True

    def run(self, e, byte, flags, st):
        if isinstance(e, Seq):
            return all(self.run(x, byte, flags, st) for x in e.items)
        # Where the generated code gives back the position it also cuts the queue back.
        if isinstance(e, Alt):
            start, thunks = st['pos'], st['thunks']
            for a in e.alts:
                if not isinstance(a, Call) and self.skipped(a, byte, st):
                    continue
                if self.run(a, byte, flags, st):
                    return True
                st['pos'], st['thunks'] = start, thunks
            return False
        if isinstance(e, Rep):
            if id(e) in self.tail_loops:
                raise NeedsMore()
            if e.kind == '+' and not self.run(e.expr, byte, flags, st):
                return False
            if e.kind == '?':
                start, thunks = st['pos'], st['thunks']
                if not self.run(e.expr, byte, flags, st):
                    st['pos'], st['thunks'] = start, thunks
                return True
            while True:
                start, thunks = st['pos'], st['thunks']
                if not self.run(e.expr, byte, flags, st):
                    st['pos'], st['thunks'] = start, thunks
                    return True
                if st['pos'] == start:
                    return True
        if isinstance(e, Look):
            start, thunks = st['pos'], st['thunks']
            matched = self.run(e.expr, byte, flags, st)
            st['pos'], st['thunks'] = start, thunks
            return matched if e.kind == '&' else not matched
        if isinstance(e, Dot):
            self.at(byte, st)
            st['pos'] += 1
            return True
        if isinstance(e, (Char, Class, Str)):
            if isinstance(e, Str) and not e.data:
                return True
            b = self.at(byte, st)
            length = 1
            if isinstance(e, Class):
                ok = e.bits[b]
            elif isinstance(e, Str):
                ok = e.data[0] == b
                for k in range(1, len(e.data)):
                    if not ok:
                        break
                    ok = self.at(byte, st, k) == e.data[k]
                length = len(e.data)
            else:
                ok = e.byte == b
            if ok:
                st['pos'] += length
            return ok
        if isinstance(e, Capture):
            self.refresh(st)
            st['begin'] = st['pos']
            if not self.run(e.expr, byte, flags, st):
                return False
            self.refresh(st)
            st['end'] = st['pos']
            return True
        if isinstance(e, Pred):
            if not pure_flag_test(e.code):
                raise NeedsMore()
            self.refresh(st)
            unknown = [f for f in FLAG_RE.findall(e.code) if f not in flags]
            if unknown:
                # A run that depends on flags not given is not decided here; the table maker
                # (byte_rule_functions) learns which, and makes tables for them too.
                if isinstance(flags, FlagValues):
                    flags.consulted.update(unknown)
                raise NeedsMore()
            return self.flag_value(e.code, flags)
        if isinstance(e, Action):
            # Queued; only the rule's own last action is told by a table, so another one that
            # still stands when the run ends sends the entry to the rule function.
            st['thunks'] += 1
            return True
        if isinstance(e, Call):
            if self.skipped(e, byte, st):
                return False
            matched = self.run_rule(e.name, byte, flags, st)
            if matched and e.label:
                st['thunks'] += 1  # its result stored for the label (yySet)
            return matched
        raise GrammarError(f"byte rule: cannot run {e!r}")

    @staticmethod
    def flag_value(code, flags):
        text = FLAG_RE.sub(lambda m: 'True' if flags[m.group(0)] else 'False', code)
        text = text.replace('!', ' not ')
        return bool(eval(text, {'__builtins__': {}}, {}))


# ------------------------------------------------------------------------------------------
# Code generation


def c_bytes(data):
    out = []
    for b in data:
        if b in (34, 92):
            out.append('\\' + chr(b))
        elif 32 <= b < 127 and b != 63:  # '?' escaped to avoid trigraphs
            out.append(chr(b))
        else:
            out.append(f'\\x{b:02x}""')
    return '"' + ''.join(out) + '"'


def c_char(b):
    return f"0x{b:02x}"


FLAG_RE = re.compile(r'\bFLAG_[A-Z_]+\b')


def predicate_code(code):
    code = FLAG_RE.sub(lambda m: f"(yy->data->extensions & {m.group(0)})", code)
    code = re.sub(r'\band\b', '&&', code)
    code = re.sub(r'\bor\b', '||', code)
    return code


# Rules whose failed attempts are remembered (tolv_cached_call): those that repeat something
# bigger than a byte test, since only they can fail after reading far, and enclosing
# alternatives try them again at the same position. Small lexical rules stay out of the cache:
# they are tried at almost every byte and cost less than a lookup; each says so in its grammar
# file with a line "%cache never" before it. A line "%cache at-once" keeps a cached rule's
# successes the first time they are seen, not the second (Inlines: Para parses it and then
# fails on a missing blank line in most tight list items, and Plain parses it again at once).
def never_cached(name, rules):
    return name in rules and rules[name].caching == 'never'


def calls_a_cacheable_rule(e, rules):
    found = []
    walk(e, lambda y: found.append(y) if isinstance(y, Call) and
         y.name in rules and not never_cached(y.name, rules) else None)
    return bool(found)


def cached_rules(rules):
    def repeats_a_call(e):
        found = []

        def visit(x):
            if isinstance(x, Rep) and calls_a_cacheable_rule(x.expr, rules):
                found.append(x)
        walk(e, visit)
        return bool(found)
    return sorted(name for name, rule in rules.items()
                  if not never_cached(name, rules) and repeats_a_call(rule.expr))


# Cached loop tails. In a rule whose definition is a sequence (inside captures, perhaps) with a
# repetition `e*` or `e+` of calls, what the rule does once the loop has reached a position q
# is a function of q alone: the loop is greedy and never gives back an iteration, so the rest
# (further iterations, then the rest of the sequence and the ends of the captures around it)
# runs the same from q whichever way q was reached. Such a rest is compiled as a function of
# its own, a loop tail, whose attempts are cached like a rule's; and after each iteration the
# loop asks the cache whether the tail is known to fail or to match from where it stands. An
# opener without a closer (`[a [a [a ...`) then scans the text after it once, not once for
# each opener before it. The tail shares the rule's frame: frames exist only when the queued
# actions run, and the tail queues the very actions the rule would.
def loop_tail_path(expr, rules):
    """The way from a rule's definition to the first repetition that can have a tail: a list
    of (Seq, index) and (Capture, None) steps ending at the Seq that holds the loop, or None."""
    path = []

    def find(e):
        if isinstance(e, Capture):
            path.append((e, None))
            if isinstance(e.expr, Seq) and find(e.expr):
                return True
            path.pop()
            return False
        if isinstance(e, Seq):
            for i, x in enumerate(e.items):
                path.append((e, i))
                if (isinstance(x, Rep) and x.kind in '*+'
                        and calls_a_cacheable_rule(x.expr, rules)):
                    return True
                if isinstance(x, (Seq, Capture)) and find(x):
                    return True
                path.pop()
        return False

    return path if find(expr) else None


# Slots of parse_engine::run_memo (TOLV_RUN_MEMO_SLOTS in engine.h).
RUN_MEMO_SLOTS = 8


# The start of every rule function (and loop tail): count the call, fail past the depth limit
# or near the end of the thread's stack,
# note where the attempt began.
RULE_PROLOGUE = [
    "  ++yy->calls;",
    "  if (yy->depth >= yy->depth_limit || tolv_stack_low(yy)) return tolv_depth_cut(yy);",
    "  const int32_t yypos0 = yy->pos, yythunk0 = yy->queue_count;",
    "  ++yy->depth;",
]

# The end of every rule function (and loop tail): a match returns 1; l_fail undoes the attempt.
RULE_EPILOGUE = [
    "  --yy->depth;",
    "  return 1;",
    "l_fail:",
    "  --yy->depth;",
    "  yy->pos = yypos0; yy->queue_count = yythunk0;",
    "  return 0;",
    "}",
]


class Generator:
    def __init__(self, rules, guards=True, byte_tables=True):
        self.rules = rules
        self.classes = {}
        self.runs = {}
        self.counted = {}
        self.remembered = {}  # run table -> its slot of parse_engine::run_memo
        self.counter = 0
        self.guards = GuardAnalysis(rules) if guards else None
        self.first_bytes = FirstBytes(rules)
        self.effect_free = {}
        self.byte_tables = guards and byte_tables
        self.byte_rules = None   # ByteRules, once the cached rules are known (use_byte_rules)
        self.byte_names = set()  # rules called through their table

    def use_byte_rules(self, cached, tails):
        if self.byte_tables:
            self.byte_rules = ByteRules(self.rules, self.guards, self.guard_of, self.first_bytes,
                                        cached, tails)

    def guard_of(self, e):
        """(bits, refresh) of the first-byte test generated before e, or None."""
        if not self.guards:
            return None
        return self.guards.guard(e) or self.effect_free_guard(e)

    def scan_set(self, body):
        """The bytes at which one iteration of `body` (a repetition's) consumes that byte and
        does nothing else: no move of a bound, no rule call, no action. A run of them may be
        skipped by a loop over the bytes (see ByteRules); None where there are none."""
        if not self.byte_rules:
            return None
        plain = []
        for byte in range(256):
            st = ByteRules.fresh_state()
            try:
                ok = self.byte_rules.run(body, byte, {}, st)
            except (NeedsMore, RecursionError):
                ok = False
            unmoved = all(st[f] == ByteRules.OWN[f] for f in ByteRules.FIELDS)
            plain.append(ok and st['pos'] == 1 and unmoved and not st['calls'] and not st['queued']
                         and not st['thunks'])
        return plain if any(plain) else None

    def counted_runs(self, body):
        """For a repetition's body that scan_set finds no plain run in: the bytes at which one
        iteration consumes that byte and does nothing else but rule calls that a table could
        count and flag tests, perhaps a refresh of the capture text (begin and end stay). A run
        of them may be skipped as the iterations would have run: their calls counted, the text
        refreshed once if any of them refreshed it (the bounds it copies do not move during
        the run). Returns (flags, tables, levels) or None: a table per set of the flags
        consulted, one byte per byte value (0: not in the run; else the calls plus one, and
        0x80 where the iteration refreshes), and the deepest nesting of rule calls, for the
        depth test before the skip."""
        if not self.byte_rules:
            return None
        B = ByteRules
        refreshed = {'begin': 'B0', 'end': 'E0', 'text_begin': 'B0', 'text_end': 'E0'}
        flags = []
        while True:
            tables, levels, asked = [], 0, set()
            for k in range(1 << len(flags)):
                values = FlagValues({f: bool(k >> i & 1) for i, f in enumerate(flags)})
                entries = []
                for byte in range(256):
                    st = B.fresh_state()
                    try:
                        ok = self.byte_rules.run(body, byte, values, st)
                    except (NeedsMore, RecursionError):
                        ok = False
                    fields = {f: st[f] for f in B.FIELDS}
                    if not ok or st['pos'] != 1 or st['queued'] or st['thunks'] or st['calls'] > 126:
                        entries.append(0)
                    elif fields == B.OWN or fields == refreshed:
                        entries.append((st['calls'] + 1) | (0x80 if fields == refreshed else 0))
                        levels = max(levels, st['levels'])
                    else:
                        entries.append(0)
                tables.append(entries)
                asked |= values.consulted
            if not asked or len(flags) + len(asked) > 4:
                break
            flags = sorted(set(flags) | asked)
        if not any(e for t in tables for e in t):
            return None
        return flags, tables, levels

    def counted_run_name(self, tables):
        key = tuple(tuple(t) for t in tables)
        if key not in self.counted:
            self.counted[key] = f"yycounted{len(self.counted)}"
        return self.counted[key]

    def byte_rule_functions(self):
        """The table and the inline call `yy_Name_byte` of every byte rule that a table
        serves somewhere (see ByteRules)."""
        out = []
        if not self.byte_rules:
            return out
        B = ByteRules
        called = set()
        for rule in self.rules.values():
            walk(rule.expr, lambda x: called.add(x.name) if isinstance(x, Call) else None)
        for name in sorted(self.rules):
            if name not in called or not self.byte_rules.qualifies(name):
                continue  # a table only for rules that other rules call
            # Tables for every set of the flags that the runs ask for (2^k tables of 256
            # entries: at most four flags).
            flags = []
            while True:
                tables, levels, asked, needs_next = [], 0, set(), []
                for k in range(1 << len(flags)):
                    values = FlagValues({f: bool(k >> i & 1) for i, f in enumerate(flags)})
                    entries, deepest, needs = self.byte_rules.table(name, values)
                    tables.append(entries)
                    needs_next.append(needs)
                    levels = max(levels, deepest)
                    asked |= values.consulted
                if not asked or len(flags) + len(asked) > 4:
                    break
                flags = sorted(set(flags) | asked)
            # Second tables: where the run at a byte needs only the next one, a table by that
            # byte (an entry of the first table with SECOND holds the second table's number
            # where the calls stand). A run that asks for a flag beyond those above stays slow.
            seconds = []
            for k, needs in enumerate(needs_next):
                for first in needs:
                    if len(seconds) == B.MAX_SECOND_TABLES:
                        break
                    if first not in B.SECOND_FIRSTS:
                        continue
                    values = FlagValues({f: bool(k >> i & 1) for i, f in enumerate(flags)})
                    entries, deepest, _ = self.byte_rules.table(name, values, first)
                    if all(e & B.SLOW for e in entries) or any((e >> 24) > 255 for e in entries):
                        continue
                    if entries not in seconds:  # the same table under other flags is shared
                        seconds.append(entries)
                    tables[k][first] = B.SLOW | B.SECOND | seconds.index(entries) << 24
                    levels = max(levels, deepest)
            if all(e & B.SLOW for t in tables for e in t):
                continue
            if any((e >> 24) > 255 for t in tables for e in t if not e & B.SECOND):
                continue
            self.byte_names.add(name)
            rows = ",\n  ".join("{" + ", ".join(str(e) for e in t) + "}" for t in tables)
            out.append(f"static const uint32_t yybytes_{name}[{len(tables)}][256] = {{\n  {rows}}};")
            if seconds:
                rows = ",\n  ".join("{" + ", ".join(str(e) for e in t) + "}" for t in seconds)
                out.append(f"static const uint32_t yybytes2_{name}[{len(seconds)}][256] = {{\n  {rows}}};")
            index = " | ".join(f"((yy->data->extensions & {f}) != 0 ? {1 << i}u : 0u)"
                               for i, f in enumerate(flags)) or "0u"
            action = None
            expr = self.rules[name].expr
            if isinstance(expr, Seq) and isinstance(expr.items[-1], Action):
                action = f"yy_{expr.items[-1].number}_{name}"
            out.append(f"static inline int yy_{name}_byte(parse_engine *yy)")
            out.append("{")
            out.append(f"  if (__builtin_expect(yy->pos >= yy->limit || yy->depth + {levels} > yy->depth_limit, 0))")
            out.append(f"    return yy_{name}(yy);")
            if seconds:
                out.append(f"  uint32_t e = yybytes_{name}[{index}][static_cast<unsigned char>(yy->buf[yy->pos])];")
                out.append(f"  if (__builtin_expect(e & {B.SLOW}u, 0)) {{")
                out.append(f"    if (!(e & {B.SECOND}u) || yy->pos + 1 >= yy->limit) return yy_{name}(yy);")
                out.append(f"    e = yybytes2_{name}[e >> 24][static_cast<unsigned char>(yy->buf[yy->pos + 1])];")
                out.append(f"    if (e & {B.SLOW}u) return yy_{name}(yy);")
                out.append("  }")
            else:
                out.append(f"  const uint32_t e = yybytes_{name}[{index}][static_cast<unsigned char>(yy->buf[yy->pos])];")
                out.append(f"  if (__builtin_expect(e & {B.SLOW}u, 0)) return yy_{name}(yy);")
            out.append("  yy->calls += e >> 24;")
            effects = sorted({e >> 8 & 0xFFF for t in tables + seconds for e in t if e & B.EFFECT})
            if effects:
                # Each kind of move of the bounds the table holds, as straight code.
                out.append(f"  if (e & {B.EFFECT}u) {{")
                out.append("    const int32_t b0 = yy->begin, e0 = yy->end, p0 = yy->pos; (void)b0; (void)e0; (void)p0;")
                if len(effects) > 1:
                    out.append("    switch (e >> 8 & 0xFFF) {")
                for k, code in enumerate(effects):
                    moves = []
                    for j, field in enumerate(B.FIELDS):
                        c = code >> (3 * j) & 7
                        if c:
                            moves.append(f"yy->{field} = {B.VALUES[c]};")
                    if len(effects) > 1:
                        label = f"case {code}:" if k < len(effects) - 1 else "default:"
                        out.append(f"    {label} " + " ".join(moves) + " break;")
                    else:
                        out.append("    " + " ".join(moves))
                if len(effects) > 1:
                    out.append("    }")
                out.append("  }")
            out.append(f"  if (!(e & {B.MATCH}u)) return 0;")
            out.append(f"  if (e & {B.CONSUMED}u) ++yy->pos;")
            if seconds:
                out.append(f"  if (e & {B.CONSUMED_TWO}u) yy->pos += 2;")
            if action:
                out.append(f"  if (e & {B.QUEUE}u) yyDo(yy, {action}, yy->begin, yy->end);")
            out.append("  return 1;")
            out.append("}")
        return out

    def guard_test(self, e, fail, out, p):
        """A first-byte test that skips e where it would fail without lasting effect."""
        if not self.guards:
            return
        g = self.guards.guard(e) or self.effect_free_guard(e)
        if g is None:
            return
        bits, refresh = g
        table = self.class_name([b in bits for b in range(256)])
        skip = "yyText(yy); " if refresh else ""
        out.append(f"{p}if (yy->pos < yy->limit && !yyinclass({table}, yy->buf[yy->pos])) "
                   f"{{ {skip}goto {fail}; }}")

    def effect_free_guard(self, e):
        """For a call of a rule without any lasting effect (recursive ones included, which
        the guard analysis makes no promise for): the rule's first-byte set, outside which it
        fails having changed nothing."""
        if not isinstance(e, Call) or e.name not in self.rules:
            return None
        if e.name not in self.effect_free:
            self.effect_free[e.name] = without_effects(self.rules[e.name].expr, self.rules)
        if not self.effect_free[e.name]:
            return None
        bits, nullable = self.first_bytes.rule(e.name)
        if nullable or bits == ALL_BYTES:
            return None
        return bits, False

    def fresh(self, stem):
        self.counter += 1
        return f"{stem}{self.counter}"

    @staticmethod
    def reads_to_line_end(bits):
        """Whether a byte loop's run holds every byte but the line ends and at most one other:
        a run that reads the rest of a line."""
        return not bits[10] and not bits[13] and sum(bits) >= 253

    @staticmethod
    def run_ends(bits):
        """The bytes outside a run of at least 253 (one to three), as three arguments of
        tolv_skip_to_any (the last repeated where there are fewer)."""
        ends = [b for b in range(256) if not bits[b]]
        assert 1 <= len(ends) <= 3, ends
        ends += [ends[-1]] * (3 - len(ends))
        return ", ".join(c_char(b) for b in ends)

    def run_name(self, bits):
        """A byte per byte value, for the byte loops (tolv_skip_run): one load a byte."""
        key = tuple(bits)
        if key not in self.runs:
            self.runs[key] = f"yyrun{len(self.runs)}"
        return self.runs[key]

    def class_name(self, bits):
        key = tuple(bits)
        if key not in self.classes:
            self.classes[key] = f"yyclass{len(self.classes)}"
        return self.classes[key]

    def gen(self, e, fail, rule, out, ind):
        p = '  ' * ind
        if isinstance(e, Seq):
            for x in e.items:
                self.gen(x, fail, rule, out, ind)
        elif isinstance(e, Alt):
            ok = self.fresh('l_ok')
            pv, tv = self.fresh('p'), self.fresh('t')
            out.append(f"{p}{{ const int32_t {pv} = yy->pos, {tv} = yy->queue_count;")
            for k, a in enumerate(e.alts):
                last = k == len(e.alts) - 1
                nxt = fail if last else self.fresh('l_alt')
                if not isinstance(a, Call):  # a call makes its own test
                    self.guard_test(a, nxt, out, p + '  ')
                if last:
                    # the rule (or enclosing construct) restores on failure
                    self.gen(a, fail, rule, out, ind + 1)
                else:
                    self.gen(a, nxt, rule, out, ind + 1)
                    out.append(f"{p}  goto {ok};")
                    out.append(f"{p}  {nxt}: yy->pos = {pv}; yy->queue_count = {tv};")
            out.append(f"{p}  {ok}:;")
            out.append(f"{p}}}")
        elif isinstance(e, Rep):
            if e.kind == '+':
                self.gen(e.expr, fail, rule, out, ind)
            if e.kind in '*+':
                loop, done = self.fresh('l_loop'), self.fresh('l_done')
                pv, tv = self.fresh('p'), self.fresh('t')
                leave = self.fresh('l_leave')
                plain = self.scan_set(e.expr)
                counted = None if plain else self.counted_runs(e.expr)
                if counted:
                    # Iterations that consume their byte and only call rules a table counts:
                    # skipped with their calls counted, unless a call could reach the depth
                    # bound (the iterations then run, and are cut where they would be).
                    flags, tables, levels = counted
                    index = " | ".join(f"((yy->data->extensions & {f}) != 0 ? {1 << i}u : 0u)"
                                       for i, f in enumerate(flags)) or "0u"
                    out.append(f"{p}{loop}: if (yy->depth + {levels} <= yy->depth_limit) "
                               f"tolv_skip_counted_run(yy, {self.counted_run_name(tables)}[{index}]);")
                    out.append(f"{p}{{ const int32_t {pv} = yy->pos, {tv} = yy->queue_count;")
                elif plain and self.reads_to_line_end(plain):
                    # A run to the line end (RawLine's, LineWithPipe's ...): block starts probe
                    # a line with several of them, so where the last such run ended is kept.
                    name = self.run_name(plain)
                    slot = self.remembered.setdefault(name, len(self.remembered) % RUN_MEMO_SLOTS)
                    ends = self.run_ends(plain)
                    out.append(f"{p}{loop}: yy->pos = tolv_skip_line_run(yy, {name}, {slot}, {ends});")
                    out.append(f"{p}{{ const int32_t {pv} = yy->pos, {tv} = yy->queue_count;")
                elif plain and 253 <= sum(plain) < 256:
                    # A run that only a few bytes end: read eight bytes a step.
                    out.append(f"{p}{loop}: yy->pos = tolv_skip_to_any(yy->buf, yy->pos, yy->limit, "
                               f"{self.run_ends(plain)});")
                    out.append(f"{p}{{ const int32_t {pv} = yy->pos, {tv} = yy->queue_count;")
                elif plain:
                    # Iterations that only consume their byte, skipped at once; the iteration
                    # below takes the byte that ends the run, and the end of the read input.
                    out.append(f"{p}{loop}: yy->pos = tolv_skip_run(yy->buf, yy->pos, yy->limit, "
                               f"{self.run_name(plain)});")
                    out.append(f"{p}{{ const int32_t {pv} = yy->pos, {tv} = yy->queue_count;")
                else:
                    out.append(f"{p}{loop}: {{ const int32_t {pv} = yy->pos, {tv} = yy->queue_count;")
                self.gen(e.expr, done, rule, out, ind + 1)
                # an iteration that consumed nothing would repeat forever: stop after it
                out.append(f"{p}  if (yy->pos != {pv}) goto {loop};")
                out.append(f"{p}  goto {leave};")
                out.append(f"{p}  {done}: yy->pos = {pv}; yy->queue_count = {tv};")
                out.append(f"{p}  {leave}:;")
                out.append(f"{p}}}")
            else:
                ok, no = self.fresh('l_ok'), self.fresh('l_no')
                pv, tv = self.fresh('p'), self.fresh('t')
                out.append(f"{p}{{ const int32_t {pv} = yy->pos, {tv} = yy->queue_count;")
                self.gen(e.expr, no, rule, out, ind + 1)
                out.append(f"{p}  goto {ok};")
                out.append(f"{p}  {no}: yy->pos = {pv}; yy->queue_count = {tv};")
                out.append(f"{p}  {ok}:;")
                out.append(f"{p}}}")
        elif isinstance(e, Look):
            pv, tv = self.fresh('p'), self.fresh('t')
            out.append(f"{p}{{ const int32_t {pv} = yy->pos, {tv} = yy->queue_count;")
            if e.kind == '&':
                self.gen(e.expr, fail, rule, out, ind + 1)
                out.append(f"{p}  yy->pos = {pv}; yy->queue_count = {tv};")
            else:
                no = self.fresh('l_not')
                self.gen(e.expr, no, rule, out, ind + 1)
                out.append(f"{p}  yy->pos = {pv}; yy->queue_count = {tv}; goto {fail};")
                out.append(f"{p}  {no}: yy->pos = {pv}; yy->queue_count = {tv};")
            out.append(f"{p}}}")
        elif isinstance(e, Dot):
            out.append(f"{p}if (!yymatchDot(yy)) goto {fail};")
        elif isinstance(e, Char):
            out.append(f"{p}if (!yymatchChar(yy, {c_char(e.byte)})) goto {fail};")
        elif isinstance(e, Str):
            if not e.data:
                return
            out.append(f"{p}if (!yymatchString(yy, {c_bytes(e.data)}, {len(e.data)})) "
                       f"goto {fail};")
        elif isinstance(e, Class):
            out.append(f"{p}if (!yymatchClass(yy, {self.class_name(e.bits)})) goto {fail};")
        elif isinstance(e, Capture):
            out.append(f"{p}yyText(yy); yy->begin = yy->pos;")
            self.gen(e.expr, fail, rule, out, ind)
            out.append(f"{p}yyText(yy); yy->end = yy->pos;")
        elif isinstance(e, Action):
            fn = f"yy_{e.number}_{rule.name}"
            out.append(f"{p}yyDo(yy, {fn}, yy->begin, yy->end);")
        elif isinstance(e, Pred):
            if not (closer_test(e.code) or block_run(e.code)):
                out.append(f"{p}yyText(yy);")
            out.append(f"{p}if (!({predicate_code(e.code)})) goto {fail};")
        elif isinstance(e, Call):
            self.guard_test(e, fail, out, p)
            callee = f"yy_{e.name}_byte" if e.name in self.byte_names else f"yy_{e.name}"
            out.append(f"{p}if (!{callee}(yy)) goto {fail};")
            if e.label:
                slot = rule.labels.index(e.label) - len(rule.labels)
                out.append(f"{p}yyDo(yy, yySet, {slot}, 0);")
        else:
            raise GrammarError(f"cannot generate {e!r}")

    def gen_up_to_tail(self, path, k, fail, rule, tail, out, ind):
        """The rule's code along `path` up to its loop tail, which it calls (cached)."""
        p = '  ' * ind
        node, index = path[k]
        if isinstance(node, Capture):
            out.append(f"{p}yyText(yy); yy->begin = yy->pos;")
            self.gen_up_to_tail(path, k + 1, fail, rule, tail, out, ind)
            return
        for x in node.items[:index]:
            self.gen(x, fail, rule, out, ind)
        if k + 1 < len(path):
            self.gen_up_to_tail(path, k + 1, fail, rule, tail, out, ind)
            return
        loop = node.items[index]
        if loop.kind == '+':  # the first iteration is the rule's; the tail is `e*` and the rest
            self.gen(loop.expr, fail, rule, out, ind)
        name, tail_id = tail
        out.append(f"{p}if (!tolv_cached_call(yy, {tail_id}, {name})) goto {fail};")

    def tail_function(self, rule, path, tail):
        """The loop tail of a rule: the loop from where it stands, then what follows it."""
        name, tail_id = tail
        node, index = path[-1]
        loop = node.items[index]
        out = [f"static int {name}(parse_engine *yy)", "{"]
        out.extend(RULE_PROLOGUE)
        top, done = self.fresh('l_loop'), self.fresh('l_done')
        pv, tv = self.fresh('p'), self.fresh('t')
        leave = self.fresh('l_leave')
        out.append(f"  {top}: {{ const int32_t {pv} = yy->pos, {tv} = yy->queue_count;")
        self.gen(loop.expr, done, rule, out, 2)
        # after an iteration: what the tail gives from here may be known
        # A tail that leaves the capture bounds alone fails alike from every position its loop
        # reaches, so the engine may remember each of them when it fails (a run of lines that a
        # lookahead reads to its end is then read once, not once from each of its lines).
        rest = [x for n, i in path if not isinstance(n, Capture) for x in n.items[i + 1:]]
        pure = (not any(isinstance(n, Capture) for n, _ in path)
                and without_effects(Seq([loop.expr] + rest), self.rules))
        known = 'tolv_pure_tail_known' if pure else 'tolv_tail_known'
        out.append(f"    if (yy->pos != {pv}) {{")
        out.append(f"      const int known = {known}(yy, {tail_id});")
        out.append("      if (known == 0) goto l_fail;")
        out.append("      if (known == 1) goto l_matched;")
        out.append(f"      goto {top};")
        out.append("    }")
        out.append(f"    goto {leave};")
        out.append(f"    {done}: yy->pos = {pv}; yy->queue_count = {tv};")
        out.append(f"    {leave}:;")
        out.append("  }")
        for node, index in reversed(path):
            if isinstance(node, Capture):
                out.append("  yyText(yy); yy->end = yy->pos;")
            else:
                for x in node.items[index + 1:]:
                    self.gen(x, 'l_fail', rule, out, 1)
        out.append("l_matched:")
        out.extend(RULE_EPILOGUE)
        return out

    def rule_function(self, rule, exported, cache_id=None, tail=None):
        out = []
        path = loop_tail_path(rule.expr, self.rules) if tail else None
        if path:
            out.extend(self.tail_function(rule, path, tail))
        linkage = 'extern "C" int' if exported else 'static int'
        if cache_id is not None:
            out.append(f"static int yy_{rule.name}_uncached(parse_engine *yy);")
            out.append(f"{linkage} yy_{rule.name}(parse_engine *yy)")
            out.append("{")
            bits, nullable = self.first_bytes.rule(rule.name)
            # Without the cache the call still goes through tolv_cached_call, which is also
            # where a call cut off by the depth bound is unwound to.
            if not (nullable or bits == ALL_BYTES):
                # At a byte no match begins with, the attempt fails at once: not worth a lookup.
                table = self.class_name([b in bits for b in range(256)])
                out.append(f"  if (yy->pos < yy->limit && !yyinclass({table}, yy->buf[yy->pos]))")
                out.append(f"    return yy_{rule.name}_uncached(yy);")
            call = ('tolv_cached_call_remembered' if rule.caching == 'at-once'
                    else 'tolv_cached_call')
            out.append(f"  return {call}(yy, {cache_id}, yy_{rule.name}_uncached);")
            out.append("}")
            out.append(f"static int yy_{rule.name}_uncached(parse_engine *yy)")
        else:
            out.append(f"{linkage} yy_{rule.name}(parse_engine *yy)")
        out.append("{")
        out.extend(RULE_PROLOGUE)
        n = len(rule.labels)
        if n:
            out.append(f"  yyDo(yy, yyPush, {n}, 0);")
        if path:
            self.gen_up_to_tail(path, 0, 'l_fail', rule, tail, out, 1)
        else:
            self.gen(rule.expr, 'l_fail', rule, out, 1)
        if n:
            out.append(f"  yyDo(yy, yyPop, {n}, 0);")
        out.extend(RULE_EPILOGUE)
        return out

    def action_function(self, rule, number, code):
        fn = f"yy_{number}_{rule.name}"
        out = [f"static void {fn}(parse_engine *yy, char *yytext, int yyleng, "
               f"queued_action *entry, parser_data *data)", "{"]
        out.append("  (void)yy; (void)yytext; (void)yyleng; (void)entry; (void)data;")
        n = len(rule.labels)
        for k, label in enumerate(rule.labels):
            out.append(f"  node *&{label} = yy->frame[{k - n}]; (void){label};")
        body = code.replace('$$', 'yy->value')
        out.append("  {" + body + "}")
        out.append("}")
        return out


def generate(rules, missing, prologue, exported, lookup, byte_tables=True):
    g = Generator(rules, guards=os.environ.get('TOLV_PEGC_PLAIN') != '1', byte_tables=byte_tables)
    body = []
    for name in sorted(missing):
        linkage = 'extern "C" int' if name in exported else 'static int'
        body.append(f"/* {name} is defined in no grammar file yet: it never matches. */")
        body.append(f"{linkage} yy_{name}(parse_engine *) {{ return 0; }}")
    for rule in rules.values():
        for number in sorted(rule.actions):
            body.extend(g.action_function(rule, number, rule.actions[number]))
    cached = {name: k for k, name in enumerate(cached_rules(rules))} if g.guards else {}
    # Loop tails of cached rules take the cache ids after the rules'.
    tails = {}
    for name in sorted(cached):
        if loop_tail_path(rules[name].expr, rules):
            tails[name] = (f"yy_{name}_tail", len(cached) + len(tails))
    if g.guards:
        g.use_byte_rules(set(cached), set(tails))
    body.extend(g.byte_rule_functions())
    for rule in rules.values():
        body.extend(g.rule_function(rule, rule.name in exported, cached.get(rule.name),
                                    tails.get(rule.name)))
        body.append("")

    out = ["/* Generated by grammar/tools/pegc.py from the grammar files; do not edit. */",
           '#include <cstdint>', '#include <cstring>', '#include "grammar/engine_internal.h"', ""]
    for p in prologue:
        out.append(p.strip("\n"))
    out.append("")
    out.append("#if defined(__GNUC__)")
    out.append('#pragma GCC diagnostic ignored "-Wunused-label"')
    out.append("#endif")
    out.append("")
    for bits, name in g.classes.items():
        table = [0] * 32
        for b, on in enumerate(bits):
            if on:
                table[b >> 3] |= 1 << (b & 7)
        out.append(f"static const unsigned char {name}[32] = {{"
                   + ", ".join(str(x) for x in table) + "};")
    for bits, name in g.runs.items():
        out.append(f"static const unsigned char {name}[256] = {{"
                   + ", ".join('1' if on else '0' for on in bits) + "};")
    for tables, name in g.counted.items():
        rows = ",\n  ".join("{" + ", ".join(str(e) for e in t) + "}" for t in tables)
        out.append(f"static const unsigned char {name}[{len(tables)}][256] = {{\n  {rows}}};")
    out.append("")
    declared = [r for r in rules.values()]
    for rule in declared:
        linkage = 'extern "C" int' if rule.name in exported else 'static int'
        out.append(f"{linkage} yy_{rule.name}(parse_engine *yy);")
    out.append("")
    out.extend(body)
    # every rule by name, for rule tests and tracing
    names = sorted(set(rules) | set(missing))
    out.append(f'extern "C" yyrule {lookup}(const char *name)')
    out.append("{")
    out.append("  struct entry { const char *name; yyrule rule; };")
    out.append("  static const entry table[] = {")
    for name in names:
        out.append(f'    {{"{name}", yy_{name}}},')
    out.append("  };")
    out.append("  for (const entry &e : table)")
    out.append("    if (std::strcmp(e.name, name) == 0) return e.rule;")
    out.append("  return nullptr;")
    out.append("}")
    return "\n".join(out) + "\n"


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
