#!/usr/bin/env python3
"""Makes the man page tolv-syntax(7) from docs/syntax.md.

The reference is written in the few constructs it needs: a title line, "##" and "###"
headings, paragraphs, "- " items and fenced blocks, with `code`, *emphasis* and **strong**
inside the text. Each example (a block marked "tolv", then its "html" block) is shown under
"You type" and "tolv writes". Anything else the page would need is refused with a message,
so a construct added to the reference cannot come out garbled in the man page.

Usage: render_syntax_page.py SOURCE OUTPUT VERSION
"""
import os
import re
import sys

FENCE = re.compile(r"^(`{3,5})(?!`)(.*)$")


def escape(text):
    """Text with roff's escape character and a leading control character made literal."""
    text = text.replace("\\", "\\e")
    return text


def literal_line(line):
    """A line of a code block, printed as it stands in no-fill mode."""
    line = escape(line).replace("-", "\\-")
    return "\\&" + line if line.startswith((".", "'")) else line


def inline(text):
    """Lines of prose (a code span may go on to the next one) with its code spans, emphasis and strong text set in roff fonts."""
    pieces = re.split(r"(`[^`]+`)", text)
    out = []
    for piece in pieces:
        if piece.startswith("`") and piece.endswith("`") and len(piece) > 1:
            out.append("\\fB" + escape(piece[1:-1]).replace("-", "\\-") + "\\fR")
            continue
        piece = escape(piece)
        piece = re.sub(r"\*\*(\S[^*]*?)\*\*", r"\\fB\1\\fR", piece)
        piece = re.sub(r"\*(\S[^*]*?)\*", r"\\fI\1\\fR", piece)
        out.append(piece)
    lines = "".join(out).split("\n")
    return ["\\&" + l if l.startswith((".", "'")) else l for l in lines]


def render(lines, version):
    title = lines[0]
    match = re.match(r"^# (\S+): (.+)$", title)
    if not match:
        raise ValueError("line 1: the title must read '# NAME: what it is'")
    name, summary = match.groups()
    out = [
        '.\\" Made from docs/syntax.md by docs/man/render_syntax_page.py; edit that file.',
        f'.TH {name.upper()} 7 "2027" "Tolv {version}" "Tolv Manual"',
        ".SH NAME",
        f"{name} \\- {escape(summary)}",
        ".SH DESCRIPTION",
    ]
    index = 1
    pending_example = False
    while index < len(lines):
        line = lines[index]
        if line.strip() == "":
            index += 1
            continue
        fence = FENCE.match(line)
        if fence:
            ticks, info = fence.group(1), fence.group(2).strip()
            stop = index + 1
            while stop < len(lines) and lines[stop] != ticks:
                stop += 1
            if stop == len(lines):
                raise ValueError(f"line {index + 1}: the fence is never closed")
            words = info.split(maxsplit=1)
            if words and words[0] == "tolv":
                options = f" (with \\fBtolv {escape(words[1]).replace('-', chr(92) + '-')}\\fR)" if len(words) > 1 else ""
                out += [".PP", f"You type{options}:"]
                pending_example = True
            elif info == "html" and pending_example:
                out += [".PP", "\\fBtolv\\fR writes:"]
                pending_example = False
            out += [".RS 4", ".nf"]
            out += [literal_line(l) for l in lines[index + 1 : stop]]
            out += [".fi", ".RE"]
            index = stop + 1
            continue
        if line.startswith("## "):
            out.append(".SH " + escape(line[3:]).upper())
        elif line.startswith("### "):
            out.append(".SS " + escape(line[4:]))
        elif line.startswith("#"):
            raise ValueError(f"line {index + 1}: only '##' and '###' headings are rendered")
        elif line.startswith("- "):
            item = [line[2:]]
            index += 1
            while index < len(lines) and lines[index].startswith("  ") and lines[index].strip():
                item.append(lines[index].strip())
                index += 1
            out += [".IP \\(bu 2", *inline("\n".join(item))]
            continue
        else:
            paragraph = []
            while index < len(lines) and lines[index].strip() and not FENCE.match(lines[index]):
                paragraph.append(lines[index])
                index += 1
            out += [".PP", *inline("\n".join(paragraph))]
            continue
        index += 1
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().split("\n\n")[-1], file=sys.stderr)
        return 2
    source, output, version = argv[1:]
    with open(source, encoding="utf-8") as f:
        lines = f.read().split("\n")
    try:
        page = render(lines, version)
    except ValueError as error:
        print(f"{source}:{error}", file=sys.stderr)
        return 1
    with open(output + ".new", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(output + ".new", output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
