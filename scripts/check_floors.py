#!/usr/bin/env python3
"""Checks that every project include goes down the floors of the layout, never up or sideways.

Each folder has a floor; a file may include headers of its own folder, the public headers
(tolv/), and headers of folders on lower floors. Two folders on one floor stay apart. The
converter command reaches the library only through the public headers.
Usage: check_floors.py [SOURCE_DIR]; exit status 1 with one line per offending include.
"""
import pathlib
import re
import sys

# folder: floor. The conversion core first (records, then grammar and writers side by side,
# then the driver), then the document services, then the programs built on them.
FLOORS = {
    "library": 0,
    "grammar": 1,
    "writers": 1,
    "driver": 2,
    "platform": 3,
    "xslt": 4,
    "text": 4,
    "richtext": 5,
    "document": 6,
    "plugin": 7,
    "cli/preview": 7,
    "cli/doc": 7,
}
# Folders that may include nothing but the public headers and their own.
PUBLIC_ONLY = {"cli/convert", "cli/support"}
# Helpers that every command may include.
COMMAND_HELPERS = {"cli/support"}
PUBLIC = "tolv"

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path: str) -> str | None:
    for folder in sorted(list(FLOORS) + list(PUBLIC_ONLY), key=len, reverse=True):
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def faults_in(root: pathlib.Path) -> list[str]:
    faults = []
    for source in sorted(root.rglob("*")):
        if source.suffix not in {".cpp", ".h", ".c", ".peg"} or not source.is_file():
            continue
        relative = source.relative_to(root).as_posix()
        if relative.startswith(("build", "include/")):
            continue
        folder = folder_of(relative)
        if folder is None:
            continue  # tests, benchmarks, fuzz targets reach everything
        for included in INCLUDE.findall(source.read_text(errors="replace")):
            target = folder_of(included)
            if included.startswith(PUBLIC + "/") or target == folder:
                continue
            if target is None:
                continue  # a header of the folder itself, named without its folder
            if target in COMMAND_HELPERS and folder.startswith("cli/"):
                continue
            if folder in PUBLIC_ONLY or target in PUBLIC_ONLY:
                faults.append(f"{relative}: includes {included} (only the public headers)")
            elif FLOORS[target] >= FLOORS[folder]:
                faults.append(f"{relative}: includes {included} (floor {FLOORS[target]} "
                              f"from floor {FLOORS[folder]})")
    return faults


def self_test() -> int:
    """The checker itself: a small tree with one include of each kind."""
    import tempfile
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        files = {
            "library/a.cpp": '#include "library/a.h"\n#include "tolv/tolv.h"\n',
            "grammar/g.cpp": '#include "library/a.h"\n#include "writers/w.h"\n',  # sideways
            "library/b.cpp": '#include "driver/d.h"\n',  # up
            "cli/convert/m.cpp": '#include "cli/support/s.h"\n#include "library/a.h"\n',
            "document/t.cpp": '#include "platform/p.h"\n',
        }
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        found = [fault.split(":")[0] for fault in faults_in(root)]
    expected = ["cli/convert/m.cpp", "grammar/g.cpp", "library/b.cpp"]
    if sorted(found) != expected:
        print(f"self-test: found {found}, expected {expected}")
        return 1
    return 0


def main() -> int:
    if sys.argv[1:2] == ["--self-test"]:
        return self_test()
    faults = faults_in(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve())
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
