#!/usr/bin/env python3
"""Makes the fonts the PDF writer embeds for text outside Windows-1252 from
Debian's font packages (fonts-noto-core, fonts-droid-fallback, fonts-nanum)
with HarfBuzz's hb-subset (Debian: libharfbuzz-bin). Run once by hand in this
folder; the output is kept in the source tree and compiled into the program:

    python3 generate_fonts.py

The Noto faces keep every character and layout feature but lose their
hinting, which a PDF reader does not use. Droid Sans Fallback is cut down to
the Han characters of GB2312, Big5 level 1, JIS X 0208 and KS X 1001, with
kana, bopomofo, the Hangul of KS X 1001 and the CJK punctuation and
full-width forms. Its glyph numbers are kept, and its cmap is rebuilt here as
a single format 12 table: hb-subset 6.0 fails on a format 4 table of this
size.

Korean comes from Nanum Gothic, regular and bold, cut to the 2,350 Hangul
syllables of KS X 1001, the Hangul jamo and compatibility jamo the face has,
and printable ASCII (so that the spaces, digits and punctuation inside a
Korean run can come from the run's own face). Nanum's licence reserves its
names for the unmodified fonts, so the cut faces are renamed Hangul Sans:
their name table is written anew here, keeping Nanum's copyright notice.
"""
import os
import struct
import subprocess
import sys
import tempfile

NOTO = "/usr/share/fonts/truetype/noto"
DROID = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
NOTO_FACES = [
    "NotoSans-Regular", "NotoSans-Bold",
    "NotoSansArabic-Regular", "NotoSansArabic-Bold",
    "NotoSansHebrew-Regular", "NotoSansHebrew-Bold",
    "NotoSansDevanagari-Regular", "NotoSansDevanagari-Bold",
    "NotoSansTamil-Regular", "NotoSansTamil-Bold",
    "NotoSansThai-Regular", "NotoSansThai-Bold",
]
CJK_OUTPUT = "DroidSansFallback-CJK.ttf"
NANUM = "/usr/share/fonts/truetype/nanum"
# (source face, new family's style, output file)
HANGUL_FACES = [
    ("NanumGothic", "Regular", "HangulSans-Regular.ttf"),
    ("NanumGothicBold", "Bold", "HangulSans-Bold.ttf"),
]
HANGUL_FAMILY = "Hangul Sans"


def double_byte_characters(codec, leads, trails):
    found = set()
    for lead in leads:
        for trail in trails:
            try:
                text = bytes([lead, trail]).decode(codec)
            except UnicodeDecodeError:
                continue
            if len(text) == 1:
                found.add(ord(text))
    return found


def cjk_characters():
    chars = set()
    chars |= double_byte_characters("gb2312", range(0xA1, 0xF8), range(0xA1, 0xFF))
    chars |= double_byte_characters("euc_jp", range(0xA1, 0xF5), range(0xA1, 0xFF))
    chars |= double_byte_characters("euc_kr", range(0xA1, 0xFE), range(0xA1, 0xFF))
    # Big5 level 1, the frequent traditional characters, is A440 to C67E.
    chars |= double_byte_characters("big5", range(0xA4, 0xC7), list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF)))
    chars |= set(range(0x3000, 0x3100))  # CJK punctuation, hiragana, katakana, bopomofo
    chars |= set(range(0x3130, 0x3190))  # Hangul compatibility jamo
    chars |= set(range(0x31F0, 0x3200))  # katakana phonetic extensions
    chars |= set(range(0xFF00, 0xFFF0))  # full-width and half-width forms
    # Latin, Greek and Cyrillic come from Noto Sans, earlier in the chain.
    return sorted(c for c in chars if c >= 0x2E80)


def hangul_characters():
    chars = {c for c in double_byte_characters("euc_kr", range(0xB0, 0xC9), range(0xA1, 0xFF))
             if 0xAC00 <= c <= 0xD7A3}
    if len(chars) != 2350:
        sys.exit("KS X 1001 has 2,350 Hangul syllables, found %d" % len(chars))
    chars |= set(range(0x1100, 0x1200))  # Hangul jamo
    chars |= set(range(0x3130, 0x3190))  # Hangul compatibility jamo
    chars |= set(range(0x20, 0x7F))  # printable ASCII
    chars.add(0xA0)  # no-break space
    return sorted(chars)


def name_table(records):
    """A format 0 name table of Windows Unicode records, {name ID: text}."""
    strings = b""
    entries = b""
    for name_id in sorted(records):
        text = records[name_id].encode("utf-16-be")
        entries += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(text), len(strings))
        strings += text
    return struct.pack(">HHH", 0, len(records), 6 + len(entries)) + entries + strings


def windows_names(name):
    """The Windows English names of a name table, {name ID: text}."""
    count, start = struct.unpack(">HH", name[2:6])
    found = {}
    for i in range(count):
        platform, encoding, language, name_id, length, offset = struct.unpack(">6H", name[6 + 12 * i:18 + 12 * i])
        if (platform, encoding, language) == (3, 1, 0x409):
            found[name_id] = name[start + offset:start + offset + length].decode("utf-16-be")
    return found


def hangul_names(original, style):
    """The cut face's names: Nanum's copyright and version, a new family."""
    kept = windows_names(original)
    family = HANGUL_FAMILY
    postscript = family.replace(" ", "") + "-" + style
    return name_table({
        0: kept[0],
        1: family,
        2: style,
        3: postscript + " " + kept.get(5, ""),
        4: family + " " + style,
        5: kept.get(5, "Version 1.0"),
        6: postscript,
        13: "This Font Software is licensed under the SIL Open Font License, Version 1.1. "
            "Cut from " + kept[4] + " (reserved font name) to the Hangul of KS X 1001 and renamed.",
        14: "https://openfontlicense.org",
    })


def make_hangul_faces():
    chars = hangul_characters()
    with tempfile.TemporaryDirectory() as work:
        unicodes = os.path.join(work, "unicodes.txt")
        with open(unicodes, "w") as out:
            out.write(",".join("%X" % c for c in chars))
        for source, style, output in HANGUL_FACES:
            subset = os.path.join(work, output)
            subprocess.run(["hb-subset", os.path.join(NANUM, source + ".ttf"), "--unicodes-file=" + unicodes,
                            "--no-hinting", "--drop-tables+=TSI0,TSI1,TSI2,TSI3,TSI5", "-o", subset], check=True)
            with open(subset, "rb") as cut:
                found = tables(cut.read())
            found["name"] = hangul_names(found["name"], style)
            write_font(output, found)


def tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    found = {}
    for i in range(count):
        entry = data[12 + 16 * i:28 + 16 * i]
        tag = entry[:4].decode("latin-1")
        offset, length = struct.unpack(">II", entry[8:16])
        found[tag] = data[offset:offset + length]
    return found


def format12_map(cmap):
    count = struct.unpack(">H", cmap[2:4])[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
        if platform == 3 and encoding == 10 and struct.unpack(">H", cmap[offset:offset + 2])[0] == 12:
            groups = struct.unpack(">I", cmap[offset + 12:offset + 16])[0]
            mapping = {}
            for g in range(groups):
                start, end, glyph = struct.unpack(">III", cmap[offset + 16 + 12 * g:offset + 28 + 12 * g])
                for code in range(start, end + 1):
                    mapping[code] = glyph + code - start
            return mapping
    sys.exit("no format 12 cmap in " + DROID)


def format12_table(mapping):
    groups = []
    for code in sorted(mapping):
        glyph = mapping[code]
        if groups and groups[-1][1] + 1 == code and groups[-1][2] + code - groups[-1][0] == glyph:
            groups[-1][1] = code
        else:
            groups.append([code, code, glyph])
    body = b"".join(struct.pack(">III", *g) for g in groups)
    subtable = struct.pack(">HHIII", 12, 0, 16 + len(body), 0, len(groups)) + body
    return struct.pack(">HHHHI", 0, 1, 3, 10, 12) + subtable


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def write_font(path, found):
    tags = sorted(found)
    count = len(tags)
    power = 1 << (count.bit_length() - 1)
    header = struct.pack(">IHHHH", 0x00010000, count, power * 16, power.bit_length() - 1, count * 16 - power * 16)
    offset = 12 + 16 * count
    directory = b""
    body = b""
    head_at = 0
    for tag in tags:
        data = found[tag]
        if tag == "head":
            data = data[:8] + b"\0\0\0\0" + data[12:]  # checkSumAdjustment, set below
            head_at = offset + len(body)
        directory += struct.pack(">4sIII", tag.encode("latin-1"), checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    font = bytearray(header + directory + body)
    whole = (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF
    font[head_at + 8:head_at + 12] = struct.pack(">I", whole)
    with open(path, "wb") as out:
        out.write(font)


def main():
    for face in NOTO_FACES:
        subprocess.run(["hb-subset", os.path.join(NOTO, face + ".ttf"), "--unicodes=*", "--layout-features=*",
                        "--no-hinting", "-o", face + ".ttf"], check=True)
    chars = cjk_characters()
    with tempfile.TemporaryDirectory() as work:
        unicodes = os.path.join(work, "unicodes.txt")
        with open(unicodes, "w") as out:
            out.write(",".join("%X" % c for c in chars))
        subset = os.path.join(work, "subset.ttf")
        subprocess.run(["hb-subset", DROID, "--unicodes-file=" + unicodes, "--no-hinting", "--retain-gids",
                        "--drop-tables+=cmap,vhea,vmtx,GSUB,GPOS,GDEF", "-o", subset], check=True)
        with open(DROID, "rb") as original:
            full_map = format12_map(tables(original.read())["cmap"])
        with open(subset, "rb") as cut:
            found = tables(cut.read())
    found["cmap"] = format12_table({c: full_map[c] for c in chars if c in full_map})
    write_font(CJK_OUTPUT, found)
    make_hangul_faces()


if __name__ == "__main__":
    main()
