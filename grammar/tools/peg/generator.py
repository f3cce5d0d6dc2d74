"""Code generation: each rule to one C++ function of direct code with gotos."""

import os
import re

from .analyses import (ALL_BYTES, FLAG_RE, FirstBytes, GuardAnalysis, block_run, cached_rules,
                       closer_test, loop_tail_path, walk, without_effects)
from .byte_rules import ByteRules, FlagValues, NeedsMore
from .model import (Action, Alt, Call, Capture, Char, Class, Dot, GrammarError, Look, Pred, Rep,
                    Seq, Str)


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




def predicate_code(code):
    code = FLAG_RE.sub(lambda m: f"(yy->data->extensions & {m.group(0)})", code)
    code = re.sub(r'\band\b', '&&', code)
    code = re.sub(r'\bor\b', '||', code)
    return code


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
        # id(e) -> (e, guard): the byte tables ask for the guard of the same expressions at
        # every byte of every table; e is kept so that its id names it for the whole run.
        self.guard_memo = {}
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
        known = self.guard_memo.get(id(e))
        if known is None or known[0] is not e:
            known = (e, self.guards.guard(e) or self.effect_free_guard(e))
            self.guard_memo[id(e)] = known
        return known[1]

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
