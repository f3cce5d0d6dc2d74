#!/usr/bin/env python3
"""Checks that every project include goes down the floors of the layout, never up or sideways.

Each folder has a floor; a file may include headers of its own folder, the public headers
(tolv/), and headers of folders on lower floors. Two folders on one floor stay apart. The
converter command reaches the library only through the public headers.

The layers' CMake targets say the same in the build: each layer's `tolv_layer(NAME DEPENDS ...)`
names the layers it stands on, and an include of another layer's header must be covered by
those links (directly or through the layers they name), each of which goes down a floor.
Usage: check_floors.py [SOURCE_DIR]; exit status 1 with one line per offending include or link.
"""
import pathlib
import re
import sys

# folder: floor. The conversion core first (records, then grammar and writers side by side,
# then the driver), then the document services with the preview page on top, the plug-in model
# that only the plug-in and its host stand on, then the programs built on them.
FLOORS = {
    "library": 0,
    "grammar": 1,
    "writers": 1,
    "line_engine": 1,
    "driver": 2,
    "platform": 3,
    "xslt": 4,
    "text": 4,
    "richtext": 5,
    "document": 6,
    "previewpage": 7,
    "pluginmodel": 8,
    "plugin": 9,
    "cli/preview": 9,
    "lsp": 9,
    "cli/doc": 10,
}
# Folders that may include nothing but the public headers and their own.
PUBLIC_ONLY = {"cli/convert", "cli/support"}
# Folders that only the named folders above them may include: the plug-in model is the plug-in's
# and its host's, and no other layer or tool stands on it.
RESERVED_FOR = {"pluginmodel": {"plugin", "cli/preview"}}
# Helpers that every command may include.
COMMAND_HELPERS = {"cli/support"}
PUBLIC = "tolv"

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
LAYER_CALL = re.compile(r'\btolv_layer\(\s*([a-z_]+)([^)]*)\)', re.S)
LAYER_KEYWORDS = {"DEPENDS", "SOURCES", "LIBRARIES"}


def layer_links(root: pathlib.Path) -> dict[str, set[str]]:
    """The DEPENDS of each layer's tolv_layer() call, by folder."""
    links = {}
    for folder in FLOORS:
        cmake = root / folder / "CMakeLists.txt"
        if not cmake.is_file():
            continue
        for name, rest in LAYER_CALL.findall(cmake.read_text(errors="replace")):
            words, named, current = rest.split(), set(), None
            for word in words:
                if word in LAYER_KEYWORDS:
                    current = word
                elif current == "DEPENDS":
                    named.add(word)
            links[name] = named
    return links


def reached(links: dict[str, set[str]], layer: str) -> set[str]:
    seen, todo = set(), list(links.get(layer, ()))
    while todo:
        other = todo.pop()
        if other not in seen:
            seen.add(other)
            todo.extend(links.get(other, ()))
    return seen


def link_faults(root: pathlib.Path, included: dict[str, set[str]]) -> list[str]:
    """Links that go up or sideways, and includes of a layer the build does not link."""
    links = layer_links(root)
    faults = []
    for layer, named in sorted(links.items()):
        for other in sorted(named):
            if other not in FLOORS:
                faults.append(f"{layer}/CMakeLists.txt: DEPENDS {other}, which is no layer")
            elif FLOORS[other] >= FLOORS.get(layer, -1):
                faults.append(f"{layer}/CMakeLists.txt: DEPENDS {other} (floor {FLOORS[other]} "
                              f"from floor {FLOORS[layer]})")
    for layer, targets in sorted(included.items()):
        if layer not in links:
            continue  # the programs link the services libraries whole
        for target in sorted(targets - reached(links, layer)):
            faults.append(f"{layer}/CMakeLists.txt: includes headers of {target} without "
                          f"DEPENDS {target}")
    return faults


def folder_of(path: str) -> str | None:
    for folder in sorted(list(FLOORS) + list(PUBLIC_ONLY), key=len, reverse=True):
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def faults_in(root: pathlib.Path) -> list[str]:
    faults = []
    includes_of: dict[str, set[str]] = {}  # folder -> the layers whose headers it includes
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
            includes_of.setdefault(folder, set()).add(target)
            if target in COMMAND_HELPERS and folder.startswith("cli/"):
                continue
            if target in RESERVED_FOR and folder not in RESERVED_FOR[target]:
                faults.append(f"{relative}: includes {included} (only for "
                              f"{', '.join(sorted(RESERVED_FOR[target]))})")
            elif folder in PUBLIC_ONLY or target in PUBLIC_ONLY:
                faults.append(f"{relative}: includes {included} (only the public headers)")
            elif FLOORS[target] >= FLOORS[folder]:
                faults.append(f"{relative}: includes {included} (floor {FLOORS[target]} "
                              f"from floor {FLOORS[folder]})")
    return faults + link_faults(root, includes_of)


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
            # document reaches platform through text; richtext includes xslt unlinked
            "document/CMakeLists.txt": "tolv_layer(document DEPENDS text)\n",
            "text/CMakeLists.txt": "tolv_layer(text DEPENDS platform)\n",
            "richtext/CMakeLists.txt": "tolv_layer(richtext LIBRARIES Z)\n",
            "richtext/r.cpp": '#include "xslt/x.h"\n',
            "platform/CMakeLists.txt": "tolv_layer(platform DEPENDS document)\n",  # up
            "plugin/p.cpp": '#include "pluginmodel/m.h"\n',
            "cli/doc/d.cpp": '#include "pluginmodel/m.h"\n',  # not the plug-in's host
        }
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        found = [fault.split(":")[0] for fault in faults_in(root)]
    expected = ["cli/convert/m.cpp", "cli/doc/d.cpp", "grammar/g.cpp", "library/b.cpp",
                "platform/CMakeLists.txt", "richtext/CMakeLists.txt"]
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
