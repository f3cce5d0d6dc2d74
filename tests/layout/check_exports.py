#!/usr/bin/env python3
"""The dynamic symbols libtolv defines are exactly the functions tolv.h marks TOLV_EXPORT, every
one of them prefixed tolv_, and the older names kept for programs built before the prefix (the
TOLV_EXPORT definitions of the file given third).
Usage: check_exports.py LIBTOLV.so tolv.h [unprefixed_symbols.cpp]"""
import re
import subprocess
import sys

library, header = sys.argv[1], sys.argv[2]
EXPORTED = re.compile(r"TOLV_EXPORT[^;(]*?\b([a-z_][a-z0-9_]*)\s*\(")
text = open(header).read().replace("#define TOLV_EXPORT", "")
declared = set(EXPORTED.findall(text))
unprefixed = [name for name in declared if not name.startswith("tolv_")]
for name in sorted(unprefixed):
    print(f"public without the prefix tolv_: {name}")
# Every other name the header gives a host: enumerators, records, types and macros.
names = set(re.findall(r"^\s+([A-Za-z_][A-Za-z0-9_]*)\s*=", text, re.M))
names |= set(re.findall(r"\b(?:struct|enum)\s+([A-Za-z_][A-Za-z0-9_]*)", text))
names |= set(re.findall(r"}\s*([A-Za-z_][A-Za-z0-9_]*)\s*;", text))
names |= set(re.findall(r"^#define\s+([A-Za-z_][A-Za-z0-9_]*)", text, re.M))
for name in sorted(n for n in names if not n.lower().startswith("tolv_")):
    print(f"public name without the prefix: {name}")
    unprefixed.append(name)
if len(sys.argv) > 3:
    declared |= set(EXPORTED.findall(open(sys.argv[3]).read()))
listing = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True, text=True,
                         check=True).stdout
exported = {line.split()[-1] for line in listing.splitlines() if line.split()}
extra, missing = sorted(exported - declared), sorted(declared - exported)
for name in extra:
    print(f"exported but not public: {name}")
for name in missing:
    print(f"public but not exported: {name}")
sys.exit(1 if extra or missing or unprefixed or not declared else 0)
