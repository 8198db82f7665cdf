#!/usr/bin/env python3
"""Test-only H.264 stream writer for field pictures: Main-profile CAVLC streams
of an SPS without frame_mbs_only_flag that mix field pairs (either parity
first, one or two slices) and frame pictures, made of I_PCM, P_Skip and
P_L0_16x16 macroblocks with random reference indices and vectors. No encoder
at hand writes field pictures; a reference decoder's output of these streams
is the oracle.

usage: write_field_streams.py OUTDIR  (writes OUTDIR/NAME.264, prints names)
"""
import os
import random
import sys


class Bits:
    def __init__(self):
        self.bits = []

    def u(self, value, n):
        for i in range(n - 1, -1, -1):
            self.bits.append((value >> i) & 1)
        return self

    def ue(self, value):
        code = value + 1
        n = code.bit_length()
        return self.u(0, n - 1).u(code, n)

    def se(self, value):
        return self.ue(2 * value - 1 if value > 0 else -2 * value)

    def align(self):
        while len(self.bits) % 8:
            self.bits.append(0)
        return self

    def rbsp(self):
        self.bits.append(1)
        self.align()
        out = bytearray()
        for i in range(0, len(self.bits), 8):
            out.append(int("".join(map(str, self.bits[i:i + 8])), 2))
        return bytes(out)


def nal(header, payload):
    """Annex-B unit with emulation prevention."""
    out = bytearray(b"\x00\x00\x00\x01")
    out.append(header)
    zeros = 0
    for b in payload:
        if zeros >= 2 and b <= 3:
            out.append(3)
            zeros = 0
        out.append(b)
        zeros = zeros + 1 if b == 0 else 0
    return bytes(out)


class Stream:
    def __init__(self, width_mbs, map_units, num_ref, seed):
        self.w = width_mbs
        self.units = map_units
        self.num_ref = num_ref
        self.rng = random.Random(seed)
        self.out = bytearray()
        self.stored = []  # reference frames, oldest first (sliding window)
        self.frame_num = 0
        self.poc = 0
        sps = Bits().u(77, 8).u(0, 8).u(30, 8).ue(0)
        sps.ue(0).ue(0).ue(4)  # 4-bit frame_num, POC type 0 with 8-bit lsb
        sps.ue(num_ref).u(0, 1).ue(width_mbs - 1).ue(map_units - 1)
        sps.u(0, 1).u(0, 1).u(1, 1).u(0, 1).u(0, 1)  # fields allowed, no MBAFF
        self.out += nal(0x67, sps.rbsp())
        pps = Bits().ue(0).ue(0).u(0, 1).u(1, 1).ue(0).ue(0).ue(0).u(0, 1).u(0, 2)
        pps.se(0).se(0).se(0).u(1, 1).u(0, 1).u(0, 1)
        self.out += nal(0x68, pps.rbsp())

    def pcm(self, b):
        b.align()
        base = self.rng.randrange(256)
        step = self.rng.randrange(1, 9)
        for i in range(384):
            b.u((base + step * (i % 16) + (i // 16) * 3 + self.rng.randrange(24)) & 255, 8)

    def slice(self, idr, ref, structure, first_mb, count, refs, deblock, bottom_delta):
        """One slice of `count` macroblocks; refs = reference pictures in list 0."""
        b = Bits().ue(first_mb).ue(7 if refs == 0 else 5).ue(0).u(self.frame_num, 4)
        b.u(1 if structure else 0, 1)
        if structure:
            b.u(1 if structure == 2 else 0, 1)
        if idr:
            b.ue(0)
        lsb = self.poc + (1 if structure == 2 else 0)
        b.u(lsb & 255, 8)
        if not structure:
            b.se(bottom_delta)
        if refs:
            b.u(1, 1).ue(refs - 1).u(0, 1)  # active count, no reordering
        if ref:
            b.u(0, 2) if idr else b.u(0, 1)
        b.se(self.rng.randrange(-4, 12))  # QP around 26..37
        if deblock is None:
            b.ue(1)
        else:
            b.ue(0).se(deblock[0]).se(deblock[1])
        skips = 0
        for _ in range(count):
            kind = self.rng.random() if refs else 1.0
            if kind < 0.4:
                skips += 1
                continue
            if refs:
                b.ue(skips)
            skips = 0
            if kind >= 0.8:
                b.ue(30 if refs else 25)
                self.pcm(b)
                continue
            b.ue(0)
            if refs == 2:
                b.u(0 if self.rng.randrange(2) else 1, 1)
            elif refs > 2:
                b.ue(self.rng.randrange(refs))
            # Small differences too: the strength limits lie at 4 and 2.
            r = 25 if self.rng.randrange(2) else 4
            b.se(self.rng.randrange(-r, r + 1)).se(self.rng.randrange(-r, r + 1))
            b.ue(0)  # no coefficients
        if skips:
            b.ue(skips)
        header = (0x60 if ref else 0) | (5 if idr else 1)
        self.out += nal(header, b.rbsp())

    def picture(self, structure, ref=True, idr=False, slices=1, deblock=None, first_of_pair=True):
        mbs = self.w * self.units * (1 if structure else 2)
        if idr:
            refs = 0
        elif structure and not first_of_pair and ref:
            refs = 2 * (len(self.stored) - 1) + 1  # the first field is one of them
        elif structure:
            refs = 2 * len(self.stored)
        else:
            refs = len(self.stored)
        per = (mbs + slices - 1) // slices
        bottom_delta = self.rng.randrange(-2, 3)  # one value for all slices of the picture
        for s in range(slices):
            first = s * per
            self.slice(idr, ref, structure, first, min(per, mbs - first), refs, deblock,
                       bottom_delta)
        if ref and (not structure or first_of_pair):
            if len(self.stored) == self.num_ref:
                self.stored.pop(0)
            self.stored.append(self.frame_num)

    def pair(self, first, ref=True, idr=False, slices=1, deblock=None, p_second=True):
        self.picture(first, ref, idr, slices, deblock, True)
        second = 3 - first
        if idr and p_second:
            self.picture(second, ref, False, slices, deblock, False)
        else:
            self.picture(second, ref, idr, slices, deblock, False)
        self.next(ref)

    def frame(self, ref=True, idr=False, slices=1, deblock=None):
        self.picture(0, ref, idr, slices, deblock)
        self.next(ref)

    def next(self, ref):
        self.poc += 4
        if ref:
            self.frame_num = (self.frame_num + 1) % 16


def field_mixed(path):
    s = Stream(5, 3, 3, seed=1)
    s.pair(1, idr=True)
    s.pair(1, deblock=(0, 0))
    s.frame(deblock=(2, -1))
    s.pair(2, slices=2, deblock=(0, 0))
    s.frame(slices=2)
    s.pair(1, deblock=(6, 6))
    s.pair(2, ref=False, deblock=(0, 0))
    s.pair(1, slices=2)
    s.frame(deblock=(-3, 3))
    with open(path, "wb") as f:
        f.write(s.out)


def field_only(path):
    s = Stream(3, 2, 2, seed=2)
    s.pair(2, idr=True, deblock=(0, 0))
    for i in range(6):
        s.pair(1 + i % 2, deblock=(0, 0) if i % 3 else None)
    with open(path, "wb") as f:
        f.write(s.out)


STREAMS = {"field_mixed": field_mixed, "field_only": field_only}


def write_all(out):
    for name, make in STREAMS.items():
        make(os.path.join(out, name + ".264"))
    return list(STREAMS)


if __name__ == "__main__":
    print("\n".join(write_all(sys.argv[1])))
