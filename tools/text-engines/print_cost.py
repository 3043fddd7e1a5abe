#!/usr/bin/env python3
"""What printing a price list through Ghostscript costs per page, with a PNG
logo that has an alpha channel, with a GIF logo, and with the PNG list
edited by hand so that only page 1's resources list the logo (and its soft
mask). Ghostscript takes pages 2 to 11 (no logo is drawn on them) through
ps2write, as printer drivers and CUPS filters do, and through a 600 dpi
raster device; the medians of a few runs are printed with the sizes.

    tools/text-engines/print_cost.py --build build/test [--out DIR] [--rounds 3]
"""
import argparse
import os
import re
import statistics
import struct
import subprocess
import tempfile
import time
import zlib

SIDE = 300  # the logo's pixels across and down
ROWS = 400  # 13 pages: 24 rows on page 1, 33 on each later one


def logo_pixel(x, y):
    """A disc shaded left to right on a transparent ground."""
    inside = (x - SIDE / 2) ** 2 + (y - SIDE / 2) ** 2 < (SIDE / 2 - 4) ** 2
    return (x * 255 // SIDE, 80, 255 - y * 255 // SIDE, 255 if inside else 0)


def write_png(path):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes(v for x in range(SIDE) for v in logo_pixel(x, y)) for y in range(SIDE))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def write_gif(path):
    """The same disc in a 256-colour palette, index 0 transparent. The image
    data is written as literal 9-bit codes with a clear code every 254, which
    any LZW decoder reads."""
    palette = [(0, 0, 0)] + [(i, 80, 255 - i) for i in range(255)]
    indices = []
    for y in range(SIDE):
        for x in range(SIDE):
            r, _, _, a = logo_pixel(x, y)
            indices.append(1 + min(254, r) if a else 0)
    clear, end = 256, 257
    codes = []
    for i, index in enumerate(indices):
        if i % 254 == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    bits = 0
    value = 0
    data = bytearray()
    for code in codes:
        value |= code << bits
        bits += 9
        while bits >= 8:
            data.append(value & 0xFF)
            value >>= 8
            bits -= 8
    if bits:
        data.append(value)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    with open(path, "wb") as out:
        out.write(b"GIF89a" + struct.pack("<HHBBB", SIDE, SIDE, 0xF7, 0, 0)
                  + b"".join(bytes(c) for c in palette)
                  + b"\x21\xF9\x04\x01\0\0\0\0"  # graphic control: index 0 transparent
                  + b"\x2C" + struct.pack("<HHHHB", 0, 0, SIDE, SIDE, 0)
                  + b"\x08" + blocks + b"\0\x3B")


def write_list(driver, logo, path):
    lines = path + ".txt"
    with open(lines, "w", encoding="utf-8") as text:
        text.write("Sample Shop Ltd\n12 Market Street, Nairobi\n+254 700 000 000\nP.O. Box 1234-00100\n%s\n" % logo)
        text.writelines("Item %06d\t%d.%02d\n" % (i, i * 7919 % 10000, i % 100) for i in range(1, ROWS + 1))
    subprocess.run([driver, lines, path], check=True)


def logo_on_page_one_only(path, edited):
    """Gives every page but the first a resources dictionary of its own,
    the shared one less the logo (the image XObjects, named /I1 and so on;
    its soft mask is reached only through the logo)."""
    qdf = edited + ".qdf"
    subprocess.run(["qpdf", "--qdf", "--object-streams=disable", path, qdf], check=True)
    with open(qdf, "rb") as source:
        text = source.read().decode("latin-1")
    shared = re.search(r"/Resources (\d+) 0 R", text).group(1)
    body = re.search(r"\n%s 0 obj\n(<<.*?>>)\nendobj" % shared, text, re.S).group(1)
    images = [n for n in re.findall(r"/(\w+) \d+ 0 R", body) if n.startswith("I")]
    plain = re.sub(r"\n    /(%s) \d+ 0 R" % "|".join(images), "", body)
    new = max(int(n) for n in re.findall(r"\n(\d+) 0 obj", text)) + 1
    pages = [m.start() for m in re.finditer(r"\n%% Page \d+\n", text)]
    head, rest = text[:pages[1]], text[pages[1]:]
    rest = rest.replace("/Resources %s 0 R" % shared, "/Resources %d 0 R" % new)
    at = rest.index("\ntrailer")
    xref = rest.rindex("\nxref", 0, at)
    rest = rest[:xref] + "\n%d 0 obj\n%s\nendobj\n" % (new, plain) + rest[xref:]
    with open(qdf, "wb") as out:
        out.write((head + rest).encode("latin-1"))
    with open(qdf, "rb") as source, open(edited + ".fixed", "wb") as out:
        subprocess.run(["fix-qdf"], stdin=source, stdout=out, check=True)
    subprocess.run(["qpdf", edited + ".fixed", edited], check=True)


def ghostscript(device, path, out):
    arguments = ["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dFirstPage=2", "-dLastPage=11",
                 "-sOutputFile=" + out, path]
    if device == "ps2write":
        arguments[1:1] = ["-sDEVICE=ps2write"]
    else:
        arguments[1:1] = ["-sDEVICE=ppmraw", "-r600"]
    start = time.perf_counter()
    subprocess.run(arguments, check=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build/test")
    parser.add_argument("--out", default=None)
    parser.add_argument("--rounds", type=int, default=3)
    options = parser.parse_args()
    out = options.out or tempfile.mkdtemp(prefix="print-cost-")
    os.makedirs(out, exist_ok=True)
    driver = os.path.join(options.build, "tools", "text-engines", "write_price_list")
    write_png(os.path.join(out, "logo.png"))
    write_gif(os.path.join(out, "logo.gif"))
    files = {}
    for kind in ("png", "gif"):
        files[kind] = os.path.join(out, "list-%s.pdf" % kind)
        write_list(driver, os.path.join(out, "logo." + kind), files[kind])
    files["png, logo on page 1 only"] = os.path.join(out, "list-png-page1.pdf")
    logo_on_page_one_only(files["png"], files["png, logo on page 1 only"])

    print("Pages 2 to 11 through Ghostscript, medians of %d runs:\n" % options.rounds)
    print("| Logo | ps2write | PostScript size | 600 dpi raster (ppmraw) |")
    print("|---|---:|---:|---:|")
    for label, path in files.items():
        postscript = path + ".ps"
        written = statistics.median(ghostscript("ps2write", path, postscript) for _ in range(options.rounds))
        raster = statistics.median(ghostscript("raster", path, os.devnull) for _ in range(options.rounds))
        size = os.path.getsize(postscript) / 1e6
        print("| %s | %.2f s | %.2f MB | %.2f s |" % (label, written, size, raster))
    print("\nFiles: " + out)


if __name__ == "__main__":
    main()
