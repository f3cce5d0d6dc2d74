#!/usr/bin/env python3
"""The dynamic symbols libtolv defines are exactly the functions tolv.h marks TOLV_EXPORT.
Usage: check_exports.py LIBTOLV.so tolv.h"""
import re
import subprocess
import sys

library, header = sys.argv[1], sys.argv[2]
text = open(header).read().replace("#define TOLV_EXPORT", "")
declared = set(re.findall(r"TOLV_EXPORT[^;(]*?\b([a-z_][a-z0-9_]*)\s*\(", text))
listing = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True, text=True,
                         check=True).stdout
exported = {line.split()[-1] for line in listing.splitlines() if line.split()}
extra, missing = sorted(exported - declared), sorted(declared - exported)
for name in extra:
    print(f"exported but not public: {name}")
for name in missing:
    print(f"public but not exported: {name}")
sys.exit(1 if extra or missing or not declared else 0)
