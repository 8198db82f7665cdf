#!/usr/bin/env python3
"""Checks 32-bit x86 objects for SSE stack operands in functions that do not
realign their stack: 32-bit Windows guarantees only 4-byte alignment, so an
aligned SSE access to the frame of such a function faults. Also checks that
no MMX register is used (MMX state left dirty breaks later floating point).

usage: check_stack_alignment.py OBJDUMP OBJECT...
Exit status 0 when every function with a 16-byte SSE stack operand realigns
its stack pointer (and $-16,%esp) first and no function uses MMX.
"""
import re
import subprocess
import sys

# SSE instructions that accept any alignment of their memory operand.
UNALIGNED_OK = re.compile(
    r"^(movdqu|movups|movupd|movq|movd|movss|movsd|movlps|movhps|movlpd|movhpd|"
    r"pinsrw|pextrw|lddqu|cvtsi2s[sd]|cvtts[sd]2si|cvts[sd]2si|cvtss2sd|cvtsd2ss|"
    r"comis[sd]|ucomis[sd]|adds[sd]|subs[sd]|muls[sd]|divs[sd]|maxs[sd]|mins[sd]|sqrts[sd])$")
REALIGN = re.compile(r"and\s+\$0xfffffff0,%esp")
MMX = re.compile(r"%mm[0-7]\b")
STACK_SSE = re.compile(r"^\s*[0-9a-f]+:\s+(?:[0-9a-f]{2} )+\s*(\w+)\s+(.*%xmm.*)$")


def functions(dump):
    name, lines = None, []
    for line in dump.splitlines():
        m = re.match(r"^[0-9a-f]+ <(.+)>:$", line)
        if m:
            if name:
                yield name, lines
            name, lines = m.group(1), []
        elif name:
            lines.append(line)
    if name:
        yield name, lines


def faults(objdump, obj):
    dump = subprocess.run([objdump, "-d", "-w", obj],
                          capture_output=True, text=True, check=True).stdout
    found = []
    for name, lines in functions(dump):
        realigned = any(REALIGN.search(l) for l in lines)
        for l in lines:
            if MMX.search(l):
                found.append("%s: %s: MMX: %s" % (obj, name, l.strip()))
                break
            m = STACK_SSE.match(l)
            if not m or not re.search(r"\(%e[sb]p\)|\(%e[sb]p,", m.group(2)):
                continue
            if UNALIGNED_OK.match(m.group(1)) or realigned:
                continue
            found.append("%s: %s: %s" % (obj, name, l.strip()))
            break
    return found


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    objdump, objects = sys.argv[1], sys.argv[2:]
    problems = []
    sse_objects = 0
    for obj in objects:
        problems += faults(objdump, obj)
        sse_objects += 1
    for p in problems:
        print("fault:", p)
    print("%d objects, %d functions with MMX or an SSE stack operand and no realignment"
          % (sse_objects, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
