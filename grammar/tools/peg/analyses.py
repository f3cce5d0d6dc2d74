"""What the compiler proves of a grammar before it generates code: the checks a grammar must
pass, the first-byte guards, the first bytes of rules, and which rules (and loop tails) are
cached."""

import re
from typing import NamedTuple

from .model import (Action, Alt, Call, Capture, Char, Class, Dot, GrammarError, Look, Pred, Rep,
                    Seq, Str)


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
FLAG_RE = re.compile(r'\bFLAG_[A-Z_]+\b')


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
