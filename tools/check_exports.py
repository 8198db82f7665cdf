#!/usr/bin/env python3
"""Compares the export table of a PE DLL with an expected list of names.

usage: check_exports.py DLL EXPECTED_LIST
The list holds one export name per line; blank lines and text after '#'
are ignored. Exit status 0 when both sets are equal, 1 otherwise.
"""
import struct
import sys


def read_exports(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"MZ":
        raise ValueError("not a PE file")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    sections_count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    export_rva, _ = struct.unpack_from("<II", data, directories)
    if export_rva == 0:
        return []
    sections = []
    table = optional + optional_size
    for i in range(sections_count):
        base = table + 40 * i
        vsize, vaddr, rsize, raddr = struct.unpack_from("<IIII", data, base + 8)
        sections.append((vaddr, max(vsize, rsize), raddr))

    def offset(rva):
        for vaddr, size, raddr in sections:
            if vaddr <= rva < vaddr + size:
                return rva - vaddr + raddr
        raise ValueError("RVA 0x%x outside every section" % rva)

    directory = offset(export_rva)
    names_count = struct.unpack_from("<I", data, directory + 24)[0]
    names_rva = struct.unpack_from("<I", data, directory + 32)[0]
    names = []
    for i in range(names_count):
        name_rva = struct.unpack_from("<I", data, offset(names_rva) + 4 * i)[0]
        start = offset(name_rva)
        end = data.index(b"\0", start)
        names.append(data[start:end].decode("ascii"))
    return names


def read_expected(path):
    names = []
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                names.append(line)
    return names


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    actual = read_exports(sys.argv[1])
    expected = read_expected(sys.argv[2])
    ok = True
    for label, names in (("duplicate in list", expected), ("duplicate export", actual)):
        seen = set()
        for n in names:
            if n in seen:
                print("%s: %s" % (label, n))
                ok = False
            seen.add(n)
    for n in sorted(set(expected) - set(actual)):
        print("missing export: %s" % n)
        ok = False
    for n in sorted(set(actual) - set(expected)):
        print("unexpected export: %s" % n)
        ok = False
    print("%d exports, %d expected: %s" % (len(actual), len(expected), "ok" if ok else "MISMATCH"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
