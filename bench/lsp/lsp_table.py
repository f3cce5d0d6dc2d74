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
    print("| document | request | tolv median / p90 ms | VS Code server median / p90 ms |")
    print("|---|---|---:|---:|")
    for doc in docs:
        for request in requests:
            pair = table.get((doc, request), {})
            print(f"| {doc} | {request} | {cell(pair.get('tolv'))} | {cell(pair.get('vscode'))} |")


if __name__ == "__main__":
    main()
