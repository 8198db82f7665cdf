#!/usr/bin/env python3
"""Re-encodes a UTF-8 text file into another code page (resource scripts).

to_code_page.py CODEPAGE IN OUT
"""
import sys

codepage, source, target = sys.argv[1], sys.argv[2], sys.argv[3]
with open(source, encoding="utf-8") as f:
    text = f.read()
data = text.encode("cp" + codepage)
with open(target + ".tmp", "wb") as f:
    f.write(data)
import os  # noqa: E402

os.replace(target + ".tmp", target)
