"""Reading grammar files into rules."""

import re

from .model import (Action, Alt, Call, Capture, Char, Class, Dot, GrammarError, Look, Pred, Rep,
                    Rule, Seq, Str)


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
