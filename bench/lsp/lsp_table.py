#!/usr/bin/env python3
"""Reads lsp_bench.mjs's JSON lines on standard input and prints them as one Markdown table:
per document and request, the median and 90th percentile of both servers."""
import json
import sys


def cell(row):
    if not row or row.get("unsupported"):
        return "-"
    text = f"{row['median_ms']} / {row['p90_ms']}"
    if row["answered"] != row["keystrokes"]:
        text += f" ({row['answered']} of {row['keystrokes']} answered)"
    return text


def main():
    rows = [json.loads(line) for line in sys.stdin if line.startswith("{")]
    table, docs, requests = {}, [], []
    for row in rows:
        if row.get("file") and row["file"] not in docs:
            docs.append(row["file"])
        if row["request"] not in requests:
            requests.append(row["request"])
        if row.get("file"):
            table.setdefault((row["file"], row["request"]), {})[row["server"]] = row
    servers = []
    for row in rows:
        if row["server"] not in servers:
            servers.append(row["server"])
    names = {"vscode": "VS Code's server"}
    print("| document | request | " +
          " | ".join(names.get(s, s) + " median / p90 ms" for s in servers) + " |")
    print("|---|---|" + "---:|" * len(servers))
    for doc in docs:
        for request in requests:
            pair = table.get((doc, request), {})
            if not pair:
                continue
            print(f"| {doc} | {request} | " + " | ".join(cell(pair.get(s)) for s in servers) + " |")


if __name__ == "__main__":
    main()
