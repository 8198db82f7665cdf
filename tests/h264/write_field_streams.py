#!/usr/bin/env python3
"""Test-only H.264 stream writer for field pictures: Main-profile CAVLC streams
of an SPS without frame_mbs_only_flag that mix field pairs (either parity
first, one or two slices) and frame pictures, made of I_PCM, P_Skip and
P_L0_16x16 macroblocks with random reference indices and vectors, and luma
residual of single +-1 coefficients at random scan positions (so that the
field and frame scans show). No encoder at hand writes field pictures; a
reference decoder's output of these streams is the oracle.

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

    def code(self, text):
        for c in text:
            self.bits.append(int(c))
        return self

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


# coded_block_pattern (luma only) -> inter me(v) code number.
INTER_CBP_CODE = {0: 0, 1: 2, 2: 3, 4: 4, 8: 5, 3: 7, 5: 8, 10: 9, 12: 10, 15: 11, 7: 13, 11: 14,
                  13: 15, 14: 16, 6: 17, 9: 18}

# total_zeros codes for TotalCoeff 1 (4x4 blocks).
TOTAL_ZEROS_1 = ["1", "011", "010", "0011", "0010", "00011", "00010", "000011", "000010",
                 "0000011", "0000010", "00000011", "00000010", "000000011", "000000010",
                 "000000001"]


def coeff_token(nc, total):
    """coeff_token of TotalCoeff 0 or 1 (with one trailing one)."""
    if nc < 2:
        return "1" if total == 0 else "01"
    if nc < 4:
        return "11" if total == 0 else "10"
    if nc < 8:
        return "1111" if total == 0 else "1110"
    return "000011" if total == 0 else "000001"


def block_xy(n):
    return ((n >> 2) & 1) * 2 + (n & 1), (n >> 3) * 2 + ((n >> 1) & 1)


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

    def set_totals(self, addr, total):
        for n in range(16):
            x, y = block_xy(n)
            self.totals[(addr % self.pic_w * 4 + x, addr // self.pic_w * 4 + y)] = total(n)

    def nc(self, addr, n):
        """nC of luma block n from the blocks left and above in the slice."""
        x, y = block_xy(n)
        gx, gy = addr % self.pic_w * 4 + x, addr // self.pic_w * 4 + y
        found = []
        for nx, ny in ((gx - 1, gy), (gx, gy - 1)):
            if nx < 0 or ny < 0:
                continue
            other = ny // 4 * self.pic_w + nx // 4
            if other == addr or self.mb_slice.get(other) == self.mb_slice[addr]:
                found.append(self.totals[(nx, ny)])
        return (sum(found) + 1) >> 1 if len(found) == 2 else (found[0] if found else 0)

    def residual(self, b, addr, cbp):
        b.ue(INTER_CBP_CODE[cbp])
        if not cbp:
            self.set_totals(addr, lambda n: 0)
            return
        b.se(0)  # mb_qp_delta
        for n in range(16):
            x, y = block_xy(n)
            key = (addr % self.pic_w * 4 + x, addr // self.pic_w * 4 + y)
            if not (cbp >> (n >> 2)) & 1:
                self.totals[key] = 0
                continue
            total = self.rng.randrange(2)
            b.code(coeff_token(self.nc(addr, n), total))
            if total:
                b.u(self.rng.randrange(2), 1)  # sign of the one coefficient
                b.code(TOTAL_ZEROS_1[self.rng.randrange(16)])
            self.totals[key] = total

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
        self.slice_index += 1
        for i in range(count):
            addr = first_mb + i
            self.mb_slice[addr] = self.slice_index
            kind = self.rng.random() if refs else 1.0
            if kind < 0.4:
                skips += 1
                self.set_totals(addr, lambda n: 0)
                continue
            if refs:
                b.ue(skips)
            skips = 0
            if kind >= 0.8:
                b.ue(30 if refs else 25)
                self.pcm(b)
                self.set_totals(addr, lambda n: 16)
                continue
            b.ue(0)
            if refs == 2:
                b.u(0 if self.rng.randrange(2) else 1, 1)
            elif refs > 2:
                b.ue(self.rng.randrange(refs))
            # Small differences too: the strength limits lie at 4 and 2.
            r = 25 if self.rng.randrange(2) else 4
            b.se(self.rng.randrange(-r, r + 1)).se(self.rng.randrange(-r, r + 1))
            self.residual(b, addr, self.rng.choice(list(INTER_CBP_CODE)))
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
        self.pic_w = self.w
        self.totals = {}
        self.mb_slice = {}
        self.slice_index = 0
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
