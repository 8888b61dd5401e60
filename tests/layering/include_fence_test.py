#!/usr/bin/env python3
"""The include fence (cmake/include_fence.py) on a tree of its own: it names every include that climbs with
'..', in any spelling, by file and line, and nothing else; build and hidden folders are not read.

usage: include_fence_test.py INCLUDE_FENCE_SCRIPT WORK_FOLDER
"""
import os
import shutil
import subprocess
import sys

fence, work = sys.argv[1], sys.argv[2]
root = os.path.join(work, "tree")
shutil.rmtree(root, ignore_errors=True)

# file -> its lines; the lines that must be reported are marked in CLIMBING.
FILES = {
    "scene/bar_drawing.cpp": ['#include "scene/bar_info.h"', '#include "scene/../view/drawing_mode.h"'],
    "view/main_form.h": ["#pragma once", "", '  #  include "../formlib/formlib.h"'],
    "host/version.rc": ['#include <..\\include\\cubrix.h>'],
    "painters/calls.cpp": ['#include <windows.h>', '#include "painters/.."', '#include"..\\x.h"'],
    "tests/view/view_test.cpp": ['#include "tests/view/a/../b.h"'],
    # Not climbing: dots inside a name, a comment, a string, a file that is no source.
    "runtime/names.cpp": ['#include "runtime/a..b.h"', '#include "runtime/..a.h"', '#include "./runtime/x.h"',
                          '// #include "../x.h"', 'const char *s = "#include \\"../x.h\\"";'],
    "docs/guide.md": ['#include "../x.h"'],
    # Build folders, hidden folders and the folder given to skip are not read.
    "build/CMakeCache.txt": [""],
    "build/gen/probe.cpp": ['#include "../x.h"'],
    ".git/hooks/x.h": ['#include "../x.h"'],
    "out/y.h": ['#include "../y.h"'],
}
CLIMBING = {("scene/bar_drawing.cpp", 2), ("view/main_form.h", 3), ("host/version.rc", 1),
            ("painters/calls.cpp", 2), ("painters/calls.cpp", 3), ("tests/view/view_test.cpp", 1)}

for name, lines in FILES.items():
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def run():
    done = subprocess.run([sys.executable, fence, root, os.path.join(root, "out")],
                          capture_output=True, text=True)
    print(done.stderr, end="")
    return done


failures = []
done = run()
reported = set()
for line in done.stderr.splitlines():
    if ": error: " in line:
        place = line.split(": error: ")[0]
        path, number = place.rsplit(":", 1)
        reported.add((os.path.relpath(path, root).replace(os.sep, "/"), int(number)))
if done.returncode != 1:
    failures.append(f"exit code {done.returncode} with climbing includes, expected 1")
if reported != CLIMBING:
    failures.append(f"reported {sorted(reported)}, expected {sorted(CLIMBING)}")
if "6 include(s) with '..'" not in done.stderr:
    failures.append("no count of the climbing includes")

# The same tree with the climbing includes gone passes, silently.
for name, number in CLIMBING:
    path = os.path.join(root, name)
    with open(path) as f:
        lines = f.read().split("\n")
    lines[number - 1] = '#include "x.h"'
    with open(path, "w") as f:
        f.write("\n".join(lines))
done = run()
if done.returncode != 0 or done.stderr:
    failures.append(f"clean tree: exit code {done.returncode}, output {done.stderr!r}")

for failure in failures:
    print("FAILED", failure)
sys.exit(1 if failures else 0)
