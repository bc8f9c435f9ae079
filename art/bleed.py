#!/usr/bin/env python3
"""Gives the fully transparent pixels at a picture's edge the colour of their
visible neighbours, and marks the file as done.

    python3 art/bleed.py [FILE_OR_FOLDER ...]      # default: every PNG under assets/

Linear filtering mixes a border pixel with its transparent neighbour; were that
neighbour black (as the encoders leave it), every scaled picture would get a
dark fringe. Each transparent pixel next to a visible one takes the average
colour of its visible neighbours (3 x 3) and stays transparent. The app does
the same for a PNG without the mark, at load; with the mark (a private
ancillary chunk "blEd" before the image data) it skips the work.

Palette files stay palette files where the new colours fit in the palette as
entries of alpha 0; the few whose palette is full become full-colour files. Files already
marked are left alone, so running it twice changes nothing. Only the Python
standard library is needed.
"""

import re
import struct
import sys
import zlib
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

SIGNATURE = b"\x89PNG\r\n\x1a\n"
MARK = b"blEd"
MARK_DATA = b"\x01"  # the version of the rule above


def chunks(data):
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG file")
    pos = 8
    while pos + 12 <= len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IEND":
            return


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def is_marked(data):
    for kind, _ in chunks(data):
        if kind == MARK:
            return True
        if kind == b"IDAT":
            return False
    return False


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfilter(raw, height, stride, bpp):
    """The scanlines of a non-interlaced image, each `stride` bytes."""
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                up_left = prev[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + paeth(left, prev[i], up_left)) & 0xFF
        elif kind != 0:
            raise ValueError(f"unknown filter {kind}")
        rows.append(line)
        prev = line
    return rows


def unpack(line, width, depth):
    """Palette indices of one scanline at 1, 2, 4 or 8 bits a pixel."""
    if depth == 8:
        return bytearray(line[:width])
    per, mask, out = 8 // depth, (1 << depth) - 1, bytearray(width)
    for k in range(per):
        shift = 8 - depth * (k + 1)
        table = bytes((b >> shift) & mask for b in range(256))
        part = bytes(line).translate(table)
        out[k::per] = part[:len(range(k, width, per))]
    return out


def pack(indices, depth):
    """One scanline of palette indices at `depth` bits a pixel."""
    if depth == 8:
        return indices
    per = 8 // depth
    out = bytearray((len(indices) + per - 1) // per)
    for x, i in enumerate(indices):
        out[x // per] |= i << (8 - depth * (x % per + 1))
    return out


def edge_pixels(visible, width, height):
    """(x, y) of every transparent pixel with a visible one among its eight neighbours.
    Rows of 0/1 bytes are big integers here, so the search runs at C speed."""
    ints = [int.from_bytes(bytes(row), "big") for row in visible]
    full = (1 << (8 * width)) - 1
    ones = int.from_bytes(b"\x01" * width, "big")
    for y in range(height):
        near = 0
        for ny in (y - 1, y, y + 1):
            if 0 <= ny < height:
                v = ints[ny]
                near |= v | (v << 8) | (v >> 8)
        near &= full & ~ints[y] & ones
        if not near:
            continue
        row = near.to_bytes(width, "big")
        for m in re.finditer(b"\x01", row):
            yield m.start(), y


def neighbour_mean(rows, x, y, width, height, colour):
    """The mean (r, g, b) of the visible pixels in the 3 x 3 block around (x, y);
    colour(row, x) is a pixel's (r, g, b), or None where it is transparent."""
    r = g = b = n = 0
    for ny in (y - 1, y, y + 1):
        if not 0 <= ny < height:
            continue
        line = rows[ny]
        for nx in (x - 1, x, x + 1):
            if 0 <= nx < width:
                c = colour(line, nx)
                if c is not None:
                    r, g, b, n = r + c[0], g + c[1], b + c[2], n + 1
    return r // n, g // n, b // n


def bleed_palette(indices, palette, alpha, width, height):
    def colour(line, x):
        return palette[line[x]] if alpha[line[x]] else None

    visible = bytes(1 if a else 0 for a in alpha).ljust(256, b"\x00")
    vis_rows = [row.translate(visible) for row in indices]
    wanted = {}
    for x, y in edge_pixels(vis_rows, width, height):
        wanted[(x, y)] = neighbour_mean(indices, x, y, width, height, colour)
    if not wanted:
        return indices, palette, alpha
    # Fully transparent entries of the same colour serve as they stand.
    entries = {}
    for i, (rgb, a) in enumerate(zip(palette, alpha)):
        if a == 0:
            entries.setdefault(rgb, i)
    palette, alpha = list(palette), list(alpha)
    for rgb in sorted(set(wanted.values())):
        if rgb not in entries:
            if len(palette) == 256:
                return None  # no room: the caller writes the picture in full colour
            entries[rgb] = len(palette)
            palette.append(rgb)
            alpha.append(0)
    for (x, y), rgb in wanted.items():
        indices[y][x] = entries[rgb]
    return indices, palette, alpha


def expand(indices, palette, alpha):
    """Palette rows as RGBA rows."""
    table = [bytes(rgb) + bytes((a,)) for rgb, a in zip(palette, alpha)]
    return [bytearray(b"".join(table[i] for i in row)) for row in indices]


def bleed_rgba(rows, width, height):
    def colour(line, x):
        return tuple(line[4 * x:4 * x + 3]) if line[4 * x + 3] else None

    alpha_rows = [bytearray(1 if row[4 * x + 3] else 0 for x in range(width)) for row in rows]
    out = [bytearray(row) for row in rows]
    for x, y in edge_pixels(alpha_rows, width, height):
        out[y][4 * x:4 * x + 4] = bytes(neighbour_mean(rows, x, y, width, height, colour) + (0,))
    return out


def compress(rows):
    # Filter "none" on every row: what suits palette art.
    return zlib.compress(b"".join(b"\x00" + bytes(r) for r in rows), 9)


def prepare(data):
    """The PNG with its edges bled and the mark, or None when it needs nothing."""
    if is_marked(data):
        return None
    # Only what the picture needs is kept: the encoders' other chunks were stripped already.
    head, plte, trns, idat = None, None, None, bytearray()
    for kind, body in chunks(data):
        if kind == b"IHDR":
            head = body
        elif kind == b"PLTE":
            plte = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", head)
    if interlace:
        raise ValueError("interlaced PNGs are not handled; write them without interlacing")
    raw = zlib.decompress(bytes(idat))
    if colour == 3:
        stride = (width * depth + 7) // 8
        indices = [unpack(r, width, depth) for r in unfilter(raw, height, stride, 1)]
        palette = [tuple(plte[i:i + 3]) for i in range(0, len(plte), 3)]
        alpha = (list(trns or b"") + [255] * len(palette))[:len(palette)]
        bled = bleed_palette([bytearray(r) for r in indices], palette, alpha, width, height)
        if bled:
            indices, palette, alpha = bled
            while alpha and alpha[-1] == 255:
                alpha.pop()
            # Fewer bits a pixel as before, when the palette still fits them.
            bits = depth if len(palette) <= 1 << depth else 8
            body = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bits, 3, 0, 0, 0))
            body += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
            if alpha:
                body += chunk(b"tRNS", bytes(alpha))
            rows = [pack(r, bits) for r in indices]
        else:
            rows = bleed_rgba(expand(indices, palette, alpha), width, height)
            body = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    elif colour == 6 and depth == 8:
        rows = bleed_rgba(unfilter(raw, height, 4 * width, 4), width, height)
        body = chunk(b"IHDR", head)
    else:
        raise ValueError(f"colour type {colour} at {depth} bits is not handled")
    body += chunk(MARK, MARK_DATA)
    body += chunk(b"IDAT", compress(rows))
    return SIGNATURE + body + chunk(b"IEND", b"")


def prepare_file(path):
    path = Path(path)
    out = prepare(path.read_bytes())
    if out is None:
        return False
    tmp = path.with_name(path.name + ".bleed")
    tmp.write_bytes(out)
    tmp.replace(path)
    return True


def prepare_all(targets, jobs=8):
    files = []
    for t in map(Path, targets):
        files += sorted(t.rglob("*.png")) if t.is_dir() else [t]
    with ProcessPoolExecutor(max_workers=jobs) as pool:
        done = sum(pool.map(prepare_file, files, chunksize=4))
    return done, len(files)


def main(argv):
    targets = argv[1:] or [Path(__file__).resolve().parents[1] / "assets"]
    done, total = prepare_all(targets)
    print(f"bleed: {done} of {total} PNGs bled and marked")


if __name__ == "__main__":
    main(sys.argv)
