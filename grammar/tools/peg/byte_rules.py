"""Byte rules: the tables that tell a small rule's run from the byte at the current position."""

from .analyses import ALL_BYTES, FLAG_RE, loop_tail_path, pure_flag_test
from .model import (Action, Alt, Call, Capture, Char, Class, Dot, Look, Pred, Rep,
                    Seq, Str)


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
        self.bodies = {}  # rule -> its sequence without the last action (without_last_action)
        self.flag_results = {}  # (predicate, flag values) -> its value (flag_value)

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
            last_action, expr = expr.items[-1], self.without_last_action(name, expr)
        matched = self.run(expr, byte, flags, st)
        if matched and last_action is not None:
            st['queued'] = True
        if matched and labelled:
            st['thunks'] += 1  # yyPop
        if not matched:
            st['pos'], st['thunks'] = start, thunks
        st['depth'] -= 1
        return matched

    def without_last_action(self, name, expr):
        """The rule's sequence without its last action, made once (guards are kept by the
        expression's identity)."""
        if name not in self.bodies:
            self.bodies[name] = Seq(expr.items[:-1])
        return self.bodies[name]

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
        # One method a kind of expression, found by its class: the tables run millions of
        # expressions, and a chain of isinstance tests was most of their cost.
        return self.RUNNERS[type(e)](self, e, byte, flags, st)

    def run_seq(self, e, byte, flags, st):
        run = self.run
        for x in e.items:
            if not run(x, byte, flags, st):
                return False
        return True

    # Where the generated code gives back the position it also cuts the queue back.
    def run_alt(self, e, byte, flags, st):
        start, thunks = st['pos'], st['thunks']
        for a in e.alts:
            if type(a) is not Call and self.skipped(a, byte, st):
                continue
            if self.run(a, byte, flags, st):
                return True
            st['pos'], st['thunks'] = start, thunks
        return False

    def run_rep(self, e, byte, flags, st):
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

    def run_look(self, e, byte, flags, st):
        start, thunks = st['pos'], st['thunks']
        matched = self.run(e.expr, byte, flags, st)
        st['pos'], st['thunks'] = start, thunks
        return matched if e.kind == '&' else not matched

    def run_dot(self, e, byte, flags, st):
        self.at(byte, st)
        st['pos'] += 1
        return True

    def run_char(self, e, byte, flags, st):
        ok = e.byte == self.at(byte, st)
        if ok:
            st['pos'] += 1
        return ok

    def run_class(self, e, byte, flags, st):
        ok = e.bits[self.at(byte, st)]
        if ok:
            st['pos'] += 1
        return ok

    def run_str(self, e, byte, flags, st):
        if not e.data:
            return True
        ok = e.data[0] == self.at(byte, st)
        for k in range(1, len(e.data)):
            if not ok:
                break
            ok = self.at(byte, st, k) == e.data[k]
        if ok:
            st['pos'] += len(e.data)
        return ok

    def run_capture(self, e, byte, flags, st):
        self.refresh(st)
        st['begin'] = st['pos']
        if not self.run(e.expr, byte, flags, st):
            return False
        self.refresh(st)
        st['end'] = st['pos']
        return True

    def run_pred(self, e, byte, flags, st):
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
        key = (e.code, tuple(sorted(flags.items())))
        if key not in self.flag_results:
            self.flag_results[key] = self.flag_value(e.code, flags)
        return self.flag_results[key]

    def run_action(self, e, byte, flags, st):
        # Queued; only the rule's own last action is told by a table, so another one that
        # still stands when the run ends sends the entry to the rule function.
        st['thunks'] += 1
        return True

    def run_call(self, e, byte, flags, st):
        if self.skipped(e, byte, st):
            return False
        matched = self.run_rule(e.name, byte, flags, st)
        if matched and e.label:
            st['thunks'] += 1  # its result stored for the label (yySet)
        return matched

    RUNNERS = {Seq: run_seq, Alt: run_alt, Rep: run_rep, Look: run_look, Dot: run_dot,
               Char: run_char, Class: run_class, Str: run_str, Capture: run_capture,
               Pred: run_pred, Action: run_action, Call: run_call}

    @staticmethod
    def flag_value(code, flags):
        text = FLAG_RE.sub(lambda m: 'True' if flags[m.group(0)] else 'False', code)
        text = text.replace('!', ' not ')
        return bool(eval(text, {'__builtins__': {}}, {}))
