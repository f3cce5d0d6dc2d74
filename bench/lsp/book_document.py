#!/usr/bin/env python3
"""book_document.py SHAPE SIZE: prints a document of about SIZE bytes for the language-server
bench.

book: chapters of prose with headings, emphasis, links and link references, notes, citations,
a table, a list and code: what a writer's book looks like to the server.
note-references: paragraphs that reference one note over and over (about one reference per 60
bytes), the shape where the diagnostics once grew faster than the text.
"""

import sys

CHAPTER = """# Chapter {n} [chapter-{n}]

The lighthouse keeper wrote *every evening* in the log, and on the {n}th night she noted
that the **northern lamp** flickered twice[^note-{n}] before the storm, as [Rivers][#Rivers{n}]
had said it would; see [the chapter before](#chapter-{p}) and [the harbour map][map-{n}].

[^note-{n}]: The flicker was a loose wick, found the next morning.

[#Rivers{n}]: A. Rivers, *Lights of the North*, {n}.

[map-{n}]: maps/harbour-{n}.png "The harbour"

## Watches of night {n}

| Watch | Keeper | Lamps |
|:------|:------:|------:|
| first | Ada    | {n}   |
| second| Ben    | 3     |

- Trim the wick, *clean* the glass.
- Wind the clockwork, note the `hour` in the log.
    - Twice in a storm.

```python
def watch(hour):
    return hour % {m}
```

> "The sea keeps its own time," she wrote, "and we keep the light."

"""

NOTE_REFERENCES = """A keeper's line of prose that points at the one note[^shared] again and again.
A second line of the paragraph, with the same note[^shared] once more, and a third[^shared].

"""


def main():
    shape, size = sys.argv[1], int(sys.argv[2])
    out, total, n = [], 0, 1
    if shape == "note-references":
        head = "[^shared]: The one note every line refers to.\n\n"
        out.append(head)
        total = len(head)
        while total < size:
            out.append(NOTE_REFERENCES)
            total += len(NOTE_REFERENCES)
    elif shape == "book":
        while total < size:
            piece = CHAPTER.format(n=n, p=max(1, n - 1), m=n % 7 + 2)
            out.append(piece)
            total += len(piece)
            n += 1
    else:
        sys.exit(f"book_document.py: unknown shape {shape!r} (book, note-references)")
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
