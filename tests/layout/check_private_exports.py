#!/usr/bin/env python3
"""The names our private libraries give the process they are loaded into.

The services library and the plug-in model's library each export names of the project's C++ namespace (with their type
information, tables and thunks) and C entry points prefixed tolv_, nothing else: no platform
name, no template instance of a library it uses. The plug-in module exports exactly the
functions and variables its header marks TOLV_PLUGIN_EXPORT, the host's entry points by the
names the host looks up, and every other one prefixed tolv_.
Usage: check_private_exports.py PLUGIN_MODULE plugin_instance.h LIBRARY.so..."""
import re
import subprocess
import sys

OWN_CXX = re.compile(r"^(?:(?:typeinfo name|typeinfo|vtable|VTT|guard variable) for |"
                     r"construction vtable for .*|(?:non-)?virtual thunk to )?tolv::")
# The functions a preview host resolves in the module by these names.
HOST_ENTRY_POINTS = {
    "QuickLookGeneratorPluginFactory", "QuickLookGeneratorQueryInterface",
    "QuickLookGeneratorPluginAddRef", "QuickLookGeneratorPluginRelease",
    "GenerateThumbnailForURL", "CancelThumbnailGeneration", "GeneratePreviewForURL",
    "CancelPreviewGeneration",
}


def exported(library: str, demangle: bool) -> set[str]:
    options = ["nm", "-D", "--defined-only"] + (["--demangle"] if demangle else [])
    listing = subprocess.run(options + [library], capture_output=True, text=True,
                             check=True).stdout
    # "ADDRESS TYPE NAME", where a demangled name may hold spaces.
    return {line.split(maxsplit=2)[2] for line in listing.splitlines()
            if len(line.split(maxsplit=2)) == 3}


def own_names_faults(library: str) -> list[str]:
    names = exported(library, demangle=True)
    faults = [f"{library}: exports {name}" for name in sorted(names)
              if not (OWN_CXX.match(name) or name.startswith("tolv_"))]
    if not any(name.startswith("tolv::") for name in names):
        faults.append(f"{library}: exports none of the project's names")
    return faults


def plugin_faults(module: str, header: str) -> list[str]:
    text = open(header).read().replace("#define TOLV_PLUGIN_EXPORT", "")
    declared = set(re.findall(r"TOLV_PLUGIN_EXPORT[^;(]*?\b([A-Za-z_][A-Za-z0-9_]*)\s*[(;]",
                              text))
    names = exported(module, demangle=False)
    faults = [f"{header}: {name} is neither a host entry point nor prefixed tolv_"
              for name in sorted(declared - HOST_ENTRY_POINTS) if not name.startswith("tolv_")]
    faults += [f"{module}: exports {name}, which the header does not declare"
               for name in sorted(names - declared)]
    faults += [f"{module}: does not export {name}" for name in sorted(declared - names)]
    faults += [f"{header}: does not declare the entry point {name}"
               for name in sorted(HOST_ENTRY_POINTS - declared)]
    return faults


def main() -> int:
    module, header, libraries = sys.argv[1], sys.argv[2], sys.argv[3:]
    faults = plugin_faults(module, header)
    for library in libraries:
        faults += own_names_faults(library)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
