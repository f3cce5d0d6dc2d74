"""The grammar's expression tree and rules, as the reader makes them."""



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
