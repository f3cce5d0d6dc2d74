#!/usr/bin/env python3
"""rich_document.py SIZE: prints a generated document of about SIZE bytes with headings,
emphasis, links, code and lists, the shape the rich-text roads (RTF export, styling) see."""

import sys

PIECE = """# Heading {n}

A paragraph with *emphasis*, **strong text**, `inline code` and a [link](http://example.com/{n}).
It runs on to a second line with _more_ emphasis and a ~~strike~~.

- item one with *style*
- item two with [another link](https://example.org/{n})
    - nested `code` item

    indented code block {n}
    second code line

## Subheading {n}

> A quote with **bold** words.

"""


def main():
    size = int(sys.argv[1])
    out, n = [], 0
    total = 0
    while total < size:
        piece = PIECE.format(n=n)
        out.append(piece)
        total += len(piece)
        n += 1
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
