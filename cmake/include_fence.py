#!/usr/bin/env python3
"""Fails when an #include of the tree climbs with a '..' path component.

A header is named by its folder ("view/drawing_mode.h") and found through the include roots of the
folders a target links; '..' would step past them ("scene/../view/x.h" through the folder's link, or
"../view/x.h" from the including file's own folder), so no include may hold one.

usage: include_fence.py SOURCE_ROOT [SKIPPED_FOLDER...]
Build folders (those holding a CMakeCache.txt), hidden folders and the folders given are not read.
"""
import os
import re
import sys

SOURCE_SUFFIXES = {".h", ".hh", ".hpp", ".inl", ".c", ".cc", ".cpp", ".cxx", ".rc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]*)[">]')


def climbing_includes(root, skipped):
    skipped = {os.path.realpath(s) for s in skipped}
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            d for d in subfolders
            if not d.startswith(".")
            and os.path.realpath(os.path.join(folder, d)) not in skipped
            and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            if os.path.splitext(name)[1].lower() not in SOURCE_SUFFIXES:
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="latin-1") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if match and ".." in re.split(r"[/\\]", match.group(2)):
                        yield os.path.relpath(path, root), number, match.group(0).strip()


def main(argv):
    if len(argv) < 2:
        print("usage: include_fence.py SOURCE_ROOT [SKIPPED_FOLDER...]", file=sys.stderr)
        return 2
    root = argv[1]
    found = list(climbing_includes(root, argv[2:]))
    for path, number, include in found:
        print(f"{os.path.join(root, path)}:{number}: error: '{include}' climbs with '..': "
              "name the header by its folder, as \"<folder>/<name>.h\"", file=sys.stderr)
    if found:
        print(f"{len(found)} include(s) with '..': the build stops here", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
