#!/usr/bin/env python3
"""Runs the examples of the syntax reference through the converter and compares the HTML.

An example is a fenced block whose info string starts with the word "tolv" (the source a
writer types; any further words are options given to the converter), followed, after blank
lines only, by a fenced block marked "html" (what the converter writes for it). Fences of
three to five backticks close at a line of exactly as many, as in the dialect itself, so an
example can show a fenced block inside a longer fence.

Usage: syntax_examples.py TOLV DOCUMENT [--update]
Exit status 0 when every example's HTML is as written, 1 when one differs, a source has no
HTML block after it, or the document holds no example; 2 on a usage error. --update writes
the converter's HTML into the document in place of the expected blocks, for a writer to
review as a diff before committing.
"""
import difflib
import re
import shlex
import subprocess
import sys
from dataclasses import dataclass

FENCE = re.compile(r"^(`{3,5})(?!`)(.*)$")


@dataclass
class Example:
    line: int  # 1-based line of the source fence, for messages
    options: list
    source: str
    html_start: int  # index of the first line inside the html block (0-based)
    html_stop: int  # index of its closing fence
    html: str


class FormatError(Exception):
    pass


def read_block(lines, start):
    """The fenced block opening at lines[start]: (info, body lines, index of closing fence)."""
    match = FENCE.match(lines[start])
    ticks, info = match.group(1), match.group(2).strip()
    closing = re.compile("^" + ticks + r"(?!`)\s*$")
    for index in range(start + 1, len(lines)):
        if closing.match(lines[index]):
            return info, lines[start + 1 : index], index
    raise FormatError(f"line {start + 1}: the fence is never closed")


def find_examples(lines):
    examples = []
    index = 0
    while index < len(lines):
        if not FENCE.match(lines[index]):
            index += 1
            continue
        info, body, stop = read_block(lines, index)
        words = info.split(maxsplit=1)
        if not words or words[0] != "tolv":
            index = stop + 1
            continue
        following = stop + 1
        while following < len(lines) and lines[following].strip() == "":
            following += 1
        if following >= len(lines) or not FENCE.match(lines[following]):
            raise FormatError(f"line {index + 1}: an example with no html block after it")
        html_info, html_body, html_stop = read_block(lines, following)
        if html_info != "html":
            raise FormatError(f"line {following + 1}: the block after an example is not html")
        examples.append(
            Example(
                line=index + 1,
                options=shlex.split(words[1]) if len(words) > 1 else [],
                source="".join(l + "\n" for l in body),
                html_start=following + 1,
                html_stop=html_stop,
                html="\n".join(html_body),
            )
        )
        index = html_stop + 1
    return examples


def convert(tolv, example):
    run = subprocess.run(
        [tolv, *example.options],
        input=example.source.encode(),
        capture_output=True,
        timeout=60,
    )
    if run.returncode != 0:
        return None, f"tolv exited with status {run.returncode}: {run.stderr.decode()}"
    # Trailing line ends are not part of what an example shows.
    return run.stdout.decode().rstrip("\n"), None


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--update"):
        print(__doc__.strip().split("\n\n")[-2], file=sys.stderr)
        return 2
    tolv, document, update = argv[1], argv[2], len(argv) == 4
    with open(document, encoding="utf-8") as f:
        lines = f.read().split("\n")
    try:
        examples = find_examples(lines)
    except FormatError as error:
        print(f"{document}:{error}", file=sys.stderr)
        return 1
    if not examples:
        print(f"{document}: no examples", file=sys.stderr)
        return 1

    differing = 0
    updated = 0
    # Back to front, so that replacing a block keeps the indexes of the ones before it.
    for example in reversed(examples):
        actual, error = convert(tolv, example)
        if error is not None:
            print(f"{document}:{example.line}: {error}")
            differing += 1
            continue
        if actual == example.html:
            continue
        if update:
            lines[example.html_start : example.html_stop] = actual.split("\n")
            updated += 1
            continue
        differing += 1
        print(f"{document}:{example.line}: the HTML differs from the converter's")
        diff = difflib.unified_diff(
            example.html.split("\n"), actual.split("\n"), "written", "converted", lineterm=""
        )
        print("\n".join(diff))
    if update:
        with open(document, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        print(f"{document}: {updated} of {len(examples)} examples given the converter's HTML")
        return 1 if differing else 0
    if differing:
        print(f"{differing} of {len(examples)} examples differ")
        return 1
    print(f"all {len(examples)} examples agree with the converter")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
