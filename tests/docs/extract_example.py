#!/usr/bin/env python3
"""Writes the code block of a guide that follows the line "<!-- example: NAME -->" to a file, byte for byte,
so the tests build exactly what the guide prints."""
import sys


def extract(guide, name):
    lines = open(guide, encoding="utf-8").read().split("\n")
    marker = "<!-- example: %s -->" % name
    if marker not in lines:
        sys.exit("%s: no %s" % (guide, marker))
    i = lines.index(marker) + 1
    while i < len(lines) and not lines[i].startswith("```"):
        i += 1
    start = i + 1
    end = start
    while end < len(lines) and lines[end] != "```":
        end += 1
    if i >= len(lines) or end >= len(lines):
        sys.exit("%s: the code block after %s is not closed" % (guide, marker))
    return "\n".join(lines[start:end]) + "\n"


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: extract_example.py GUIDE NAME OUTPUT")
    code = extract(sys.argv[1], sys.argv[2])
    with open(sys.argv[3], "w", encoding="utf-8", newline="\n") as out:
        out.write(code)
