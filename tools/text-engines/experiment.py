#!/usr/bin/env python3
"""Writes the sample lines of samples.py as small PDFs whose text
constructs can be switched one at a time, to learn which of them every text
engine reads back as typed. Shaping is HarfBuzz's (hb-shape), the fonts are
Debian's whole Noto, Droid Sans Fallback and Nanum Gothic files, and the
bidi order is worked out here for the kinds of line the samples hold. Each
glyph is placed with its own Tm; a glyph "drawn as a path" is left out, as
its ink is no text to any engine.

    tools/text-engines/experiment.py OUT_DIR [options]      # or --recipe
    tools/text-engines/compare.py --producers "" --variant NAME=OUT_DIR

Codes and their text (a cluster is HarfBuzz's: glyphs and the characters
they stand for):
--map per-glyph: one code per glyph, mapped to its single-glyph cluster's
  text or to the character whose nominal glyph it is; other glyphs have no
  entry (what a writer that maps glyphs, not clusters, gives).
--map first: one code per distinct glyph and text; a cluster's whole text
  on one glyph (--first drawn or logical), its other glyphs on codes that
  map to nothing (--rest none: no entry; empty: an empty string).
--map spread: one character per glyph in drawing order. Characters left
  over go on zero-width carriers (--carrier space or zwnj: that glyph of
  the face, drawn after the cluster, no ink) or all on the last glyph
  (multi). Glyphs left over map as --rest says: none, empty, zwj, zwsp,
  nul, shy; omit (drawn as a path); omit-wide (as a path, and the last
  glyph with text gets a /W reaching to the cluster's end); nfd (the text
  decomposed where that gives enough characters).
--tile: left-to-right clusters share their advance evenly among the codes
  that carry text, in the order of their origins.
Right to left:
--ligature reversed: a right-to-left cluster's text is mapped backwards;
  graphemes: its base characters backwards, each mark after its base.
--rtl-map base: a right-to-left cluster's text on its widest glyph, the
  others mapping as --rtl-rest says (as --rest, or omit).
--rtl-space nbsp: spaces inside right-to-left runs map to U+00A0.
--draw logical: right-to-left runs drawn from their right end, in reading
  order; visual (default): every line left to right.
Elsewhere:
--actual: /ActualText spans around each cluster of several glyphs or
  characters, each line, each right-to-left run, each left-to-right line
  (ltr-line) or each word of a left-to-right line (ltr-word).
--neutral run: spaces and digits inside a run come from the run's face
  where it has them; chain: from the first face of the chain that has them.
--features: HarfBuzz features (default -liga: no optional ligatures).
--recipe: what works best in every engine (FINDINGS.md): --map spread
  --rest omit-wide --ligature reversed --rtl-map base --rtl-rest omit
  --actual ltr-line.
"""
import argparse
import json
import os
import struct
import subprocess
import unicodedata
import zlib

from samples import SCRIPTS, typed_lines

FACES = [
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansTamil-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
]
SIZE = 11.0
FEATURES = ["-liga"]  # set from --features


# Fonts: the few tables the layout needs.

class Face:
    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            self.data = f.read()
        count = struct.unpack(">H", self.data[4:6])[0]
        self.tables = {}
        for i in range(count):
            entry = self.data[12 + 16 * i:28 + 16 * i]
            offset, length = struct.unpack(">II", entry[8:16])
            self.tables[entry[:4].decode("latin-1")] = self.data[offset:offset + length]
        self.upem = struct.unpack(">H", self.tables["head"][18:20])[0]
        metrics = struct.unpack(">H", self.tables["hhea"][34:36])[0]
        hmtx = self.tables["hmtx"]
        self.advances = [struct.unpack(">H", hmtx[4 * i:4 * i + 2])[0] for i in range(metrics)]
        self.cmap = self.read_cmap()
        self.nominal = {}
        for char, glyph in sorted(self.cmap.items(), reverse=True):
            self.nominal[glyph] = char
        self.name = os.path.basename(path)[:-4].replace("Full", "")

    def advance(self, glyph):
        return self.advances[min(glyph, len(self.advances) - 1)]

    def read_cmap(self):
        cmap = self.tables["cmap"]
        count = struct.unpack(">H", cmap[2:4])[0]
        found = {}
        for i in range(count):
            platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
            kind = struct.unpack(">H", cmap[offset:offset + 2])[0]
            if (platform, encoding) in ((3, 10), (0, 4)) and kind == 12:
                groups = struct.unpack(">I", cmap[offset + 12:offset + 16])[0]
                for g in range(groups):
                    start, end, glyph = struct.unpack(">III", cmap[offset + 16 + 12 * g:offset + 28 + 12 * g])
                    for code in range(start, end + 1):
                        found[code] = glyph + code - start
                return found
            if (platform, encoding) in ((3, 1), (0, 3)) and kind == 4:
                found = self.format4(cmap[offset:])
        return found

    @staticmethod
    def format4(table):
        segments = struct.unpack(">H", table[6:8])[0] // 2
        ends = struct.unpack(">%dH" % segments, table[14:14 + 2 * segments])
        at = 16 + 2 * segments
        starts = struct.unpack(">%dH" % segments, table[at:at + 2 * segments])
        deltas = struct.unpack(">%dh" % segments, table[at + 2 * segments:at + 4 * segments])
        ranges_at = at + 4 * segments
        ranges = struct.unpack(">%dH" % segments, table[ranges_at:ranges_at + 2 * segments])
        found = {}
        for s in range(segments):
            for code in range(starts[s], ends[s] + 1):
                if code == 0xFFFF:
                    continue
                if ranges[s] == 0:
                    glyph = (code + deltas[s]) & 0xFFFF
                else:
                    where = ranges_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                    glyph = struct.unpack(">H", table[where:where + 2])[0]
                    glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
                if glyph:
                    found[code] = glyph
        return found


# Bidi: the rules these samples need (strong types, numbers, neutrals).

def strong(char):
    kind = unicodedata.bidirectional(char)
    return {"L": "L", "R": "R", "AL": "R", "EN": "EN", "ET": "ET", "CS": "CS", "ES": "CS"}.get(kind, "N")


def levels(text):
    types = [strong(c) for c in text]
    firsts = [t for t in types if t in ("L", "R")]
    paragraph = 1 if firsts and firsts[0] == "R" else 0
    base = "R" if paragraph else "L"
    for i, t in enumerate(types):  # W4, W5: separators and terminators of numbers
        if t == "CS" and 0 < i < len(types) - 1 and types[i - 1] == "EN" and types[i + 1] == "EN":
            types[i] = "EN"
    for i, t in enumerate(types):
        if t == "ET" and ((i > 0 and types[i - 1] == "EN") or (i + 1 < len(types) and types[i + 1] == "EN")):
            types[i] = "EN"
    last = base
    for i, t in enumerate(types):  # W7: numbers after L are L
        if t in ("L", "R"):
            last = t
        elif t == "EN" and last == "L":
            types[i] = "L"
    types = [t if t in ("L", "R", "EN") else "N" for t in types]
    resolved = list(types)
    for i, t in enumerate(types):  # N1, N2: neutrals between like sides take that side
        if t != "N":
            continue
        before = next((("R" if x == "EN" else x) for x in reversed(types[:i]) if x != "N"), base)
        after = next((("R" if x == "EN" else x) for x in types[i + 1:] if x != "N"), base)
        resolved[i] = before if before == after else base
    result = []
    for t in resolved:
        if paragraph == 0:
            result.append({"L": 0, "R": 1, "EN": 2}[t])
        else:
            result.append({"L": 2, "R": 1, "EN": 2}[t])
    return paragraph, result


# Layout: runs of one face and one level, shaped, in visual order.

def face_of(char, faces, previous, neutral):
    category = unicodedata.category(char)
    if category.startswith("M") and previous is not None:
        return previous
    if neutral == "run" and previous is not None and strong(char) != "L" and strong(char) != "R" \
            and ord(char) in previous.cmap:
        return previous
    for face in faces:
        if ord(char) in face.cmap:
            return face
    return faces[0]


def runs(text, faces, neutral):
    paragraph, lv = levels(text)
    found = []
    previous = None
    for i, char in enumerate(text):
        face = face_of(char, faces, previous, neutral)
        if strong(char) in ("L", "R") or unicodedata.category(char).startswith("M"):
            previous = face
        if found and found[-1]["face"] is face and found[-1]["level"] == lv[i]:
            found[-1]["end"] = i + 1
        else:
            found.append({"face": face, "level": lv[i], "start": i, "end": i + 1})
    return paragraph, found


def shape(run, text):
    part = text[run["start"]:run["end"]]
    direction = "rtl" if run["level"] % 2 else "ltr"
    out = subprocess.run(["hb-shape", "--output-format=json", "--no-glyph-names", "--direction=" + direction,
                          "--features=" + FEATURES[0], run["face"].path, part], capture_output=True,
                         check=True).stdout
    glyphs = json.loads(out)
    starts = sorted({g["cl"] for g in glyphs})
    for g in glyphs:
        begin = g["cl"]
        later = [s for s in starts if s > begin]
        g["text"] = part[begin:later[0] if later else len(part)]
        g["cluster"] = run["start"] + begin
    return glyphs


def visual_runs(found):
    order = list(found)
    top = max(r["level"] for r in order)
    lowest_odd = 1
    for level in range(top, lowest_odd - 1, -1):
        i = 0
        while i < len(order):
            if order[i]["level"] >= level:
                j = i
                while j < len(order) and order[j]["level"] >= level:
                    j += 1
                order[i:j] = reversed(order[i:j])
                i = j
            else:
                i += 1
    return order


def lay_out(text, faces, neutral):
    """Every glyph of a line with its face, place (in font units at SIZE,
    from the line's start), cluster and cluster text, in visual order."""
    _, found = runs(text, faces, neutral)
    placed = []
    pen = 0.0
    for run in visual_runs(found):
        for g in shape(run, text):
            scale = SIZE / run["face"].upem
            placed.append({"face": run["face"], "glyph": g["g"], "x": pen + g["dx"] * scale, "y": g["dy"] * scale,
                           "pen": pen,
                           "advance": g["ax"] * scale, "cluster": g["cluster"], "text": g["text"],
                           "rtl": run["level"] % 2 == 1, "run": id(run)})
            pen += g["ax"] * scale
    return placed


# ToUnicode: which code each glyph is drawn with and what it maps to.

class Codes:
    """The codes of one face: code 0 is never drawn; each code names a glyph
    (CIDToGIDMap) and maps to a text, to an empty string, or to nothing."""

    def __init__(self, face, per_glyph):
        self.face = face
        self.per_glyph = per_glyph
        self.codes = {}
        self.cid_to_gid = [0]
        self.texts = {}
        self.widths = {}  # code -> width in 1/1000 em where it is not the glyph's own

    def code(self, glyph, text, zero_width=False, width=None):
        if zero_width:
            width = 0
        key = glyph if self.per_glyph else (glyph, text, width)
        if key not in self.codes:
            self.codes[key] = len(self.cid_to_gid)
            self.cid_to_gid.append(glyph)
            self.texts[self.codes[key]] = text
            if width is not None:
                self.widths[self.codes[key]] = width
        elif self.texts[self.codes[key]] is None:
            self.texts[self.codes[key]] = text
        return self.codes[key]


def carrier_of(members, options):
    """The glyph of a cluster that carries its text."""
    rtl = members[0]["rtl"]
    if options.first == "logical":
        first = ord(members[0]["text"][0])
        for g in members:
            if g["face"].nominal.get(g["glyph"]) == first:
                return g
        return members[-1] if rtl else members[0]
    drawn_backwards = rtl and options.draw == "logical"
    return members[-1] if drawn_backwards else members[0]


def graphemes(text):
    """Base characters with the marks that follow them."""
    found = []
    for char in text:
        if found and unicodedata.category(char).startswith("M"):
            found[-1] += char
        else:
            found.append(char)
    return found


REST = {"none": None, "empty": "", "zwj": "\u200d", "zwsp": "\u200b", "nul": "\0", "shy": "\u00ad", "omit": None,
        "omit-wide": None, "nfd": None}


def spread(members, text, codes, options):
    """One character for each glyph in drawing order; characters left over
    go on zero-width carriers (the face's space glyph) drawn after the
    cluster's last glyph, or all on the last glyph; glyphs left over map as
    --rest says."""
    drawn = list(reversed(members)) if members[0]["rtl"] and options.draw == "logical" else list(members)
    chars = list(text)
    if len(chars) < len(drawn) and options.rest == "nfd":
        for form in ("NFD", "NFKD"):
            if len(unicodedata.normalize(form, text)) <= len(drawn):
                chars = list(unicodedata.normalize(form, text))
                break
    extra = []
    if len(chars) > len(drawn):
        if options.carrier != "multi":
            extra = chars[len(drawn):]
            chars = chars[:len(drawn)]
        else:
            chars = chars[:len(drawn) - 1] + ["".join(chars[len(drawn) - 1:])]
    if options.tile:
        tile(drawn, chars, extra, codes, options)
        return
    for i, g in enumerate(drawn):
        g["code"] = codes.code(g["glyph"], chars[i] if i < len(chars) else REST[options.rest])
        if i >= len(chars) and options.rest in ("omit", "omit-wide"):
            g["omit"] = True  # stands for a glyph drawn as a path, which no engine reads
    if options.rest == "omit-wide" and len(chars) < len(drawn):
        carrier = drawn[len(chars) - 1]
        end = max(g["pen"] + g["advance"] for g in drawn)
        carrier["code"] = codes.code(carrier["glyph"], chars[-1], width=round((end - carrier["x"]) * 1000 / SIZE))
    last = drawn[-1]
    space = last["face"].cmap.get(0x200C if options.carrier == "zwnj" else 0x20) or last["face"].cmap.get(0x20, 0)
    last["carriers"] = [codes.code(space, c, zero_width=True) for c in extra]


def tile(drawn, chars, extra, codes, options):
    """The text layer tiles the cluster's advance: the glyphs in order of
    their origins carry one character each; the last one's advance is
    shared with zero-ink carriers for characters left over, and glyphs
    left over are drawn as paths (left out here) with their advance added
    to the last glyph that carries text."""
    drawn.sort(key=lambda g: g["x"])
    per_em = 1000.0 / SIZE
    mapped = drawn[:len(chars)]
    for g in drawn[len(chars):]:
        g["omit"] = True
    end = max(g["pen"] + g["advance"] for g in drawn)
    last = mapped[-1]
    span = end - last["x"]
    share = span / (len(extra) + 1)
    for g in mapped[:-1]:
        g["code"] = codes.code(g["glyph"], chars[mapped.index(g)])
    last["code"] = codes.code(last["glyph"], chars[len(mapped) - 1], width=round(share * per_em))
    space = last["face"].cmap.get(0x20, 0)
    last["tiles"] = [(last["x"] + share * (i + 1), codes.code(space, c, width=round(share * per_em)))
                     for i, c in enumerate(extra)]


def assign_codes(line, faces_codes, options):
    """Gives each placed glyph its code; the cluster's text goes where the
    options say."""
    clusters = {}
    for g in line:
        clusters.setdefault((g["run"], g["cluster"]), []).append(g)
    for members in clusters.values():
        text = members[0]["text"]
        if options.ligature == "reversed" and members[0]["rtl"]:
            text = text[::-1]
        elif options.ligature == "graphemes" and members[0]["rtl"]:
            text = "".join(reversed(graphemes(text)))
        codes = faces_codes.setdefault(members[0]["face"].path,
                                       Codes(members[0]["face"], options.map == "per-glyph"))
        if options.map == "per-glyph":
            for g in members:
                nominal = g["face"].nominal.get(g["glyph"])
                if len(members) == 1:
                    mapped = text
                elif nominal is not None and chr(nominal) in g["text"]:
                    mapped = chr(nominal)
                else:
                    mapped = None
                g["code"] = codes.code(g["glyph"], mapped)
            continue
        if members[0]["rtl"] and options.rtl_space != "space" and text == " ":
            text = {"nbsp": "\u00a0", "space": " "}[options.rtl_space]
        if members[0]["rtl"] and options.rtl_map == "base":
            base = max(members, key=lambda g: g["advance"])
            for g in members:
                g["code"] = codes.code(g["glyph"], text if g is base else REST[options.rtl_rest])
                g["omit"] = g is not base and options.rtl_rest == "omit"
            continue
        if options.map == "spread":
            spread(members, text, codes, options)
            continue
        carrier = carrier_of(members, options)
        for g in members:
            mapped = text if g is carrier else ("" if options.rest == "empty" else None)
            g["code"] = codes.code(g["glyph"], mapped)


# The PDF.

def hex_utf16(text):
    return "".join("%04X" % u for u in struct.unpack(">%dH" % (len(text.encode("utf-16-be")) // 2),
                                                           text.encode("utf-16-be")))


def to_unicode(codes):
    entries = []
    for code, text in sorted(codes.texts.items()):
        if text is None:
            continue
        entries.append("<%04X> <%s>" % (code, hex_utf16(text)))
    body = ""
    for i in range(0, len(entries), 100):
        chunk = entries[i:i + 100]
        body += "%d beginbfchar\n%s\nendbfchar\n" % (len(chunk), "\n".join(chunk))
    return ("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n%s"
            "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n" % body)


class Pdf:
    def __init__(self):
        self.objects = []

    def add(self, body):
        self.objects.append(body)
        return len(self.objects)

    def stream(self, data, extra=""):
        packed = zlib.compress(data)
        return self.add(b"<< /Length %d /Filter /FlateDecode %s >>\nstream\n" % (len(packed), extra.encode())
                        + packed + b"\nendstream")

    def write(self, path, root, version):
        out = bytearray(b"%%PDF-%s\n%%\xe2\xe3\xcf\xd3\n" % version.encode())
        offsets = []
        for number, body in enumerate(self.objects, 1):
            offsets.append(len(out))
            body = body if isinstance(body, bytes) else body.encode("latin-1")
            out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
        xref = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(self.objects) + 1)
        out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
        out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(self.objects) + 1, root, xref)
        with open(path, "wb") as f:
            f.write(out)


def font_object(pdf, codes, name):
    face = codes.face
    font_file = pdf.stream(face.data, "/Length1 %d" % len(face.data))
    gids = b"".join(struct.pack(">H", g) for g in codes.cid_to_gid)
    cid_map = pdf.stream(gids)
    scale = 1000.0 / face.upem
    widths = " ".join("%d [%d]" % (cid, codes.widths.get(cid, round(face.advance(g) * scale)))
                      for cid, g in enumerate(codes.cid_to_gid))
    descriptor = pdf.add("<< /Type /FontDescriptor /FontName /%s /Flags 4 /FontBBox [-1000 -500 2000 1200] "
                         "/ItalicAngle 0 /Ascent 1000 /Descent -300 /CapHeight 700 /StemV 80 /FontFile2 %d 0 R >>"
                         % (name, font_file))
    cid_font = pdf.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /%s /CIDSystemInfo << /Registry (Adobe) "
                       "/Ordering (Identity) /Supplement 0 >> /FontDescriptor %d 0 R /CIDToGIDMap %d 0 R "
                       "/W [%s] >>" % (name, descriptor, cid_map, widths))
    unicode_map = pdf.stream(to_unicode(codes).encode("latin-1"))
    return pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /%s /Encoding /Identity-H /DescendantFonts [%d 0 R] "
                   "/ToUnicode %d 0 R >>" % (name, cid_font, unicode_map))


def actual_text(text):
    return "/Span << /ActualText <FEFF%s> >> BDC\n" % hex_utf16(text)


def draw_order(line, options):
    if options.draw == "visual":
        return list(line)
    order = []
    i = 0
    while i < len(line):  # right-to-left runs in reading order: from their right end
        j = i
        while j < len(line) and line[j]["run"] == line[i]["run"]:
            j += 1
        chunk = line[i:j]
        order += list(reversed(chunk)) if chunk[0]["rtl"] else chunk
        i = j
    # the runs themselves go in reading order: by their first character
    groups = {}
    for g in order:
        groups.setdefault(g["run"], []).append(g)
    return [g for run in sorted(groups.values(), key=lambda r: min(x["cluster"] for x in r)) for g in run]


def word_spans(drawn, text):
    """Each word (characters between spaces) in a span of its own, the
    spaces outside."""
    pieces = []
    for g in drawn:
        is_space = g["text"].isspace()
        if pieces and pieces[-1][0] == is_space:
            pieces[-1][1].append(g)
        else:
            pieces.append((is_space, [g]))
    result = []
    for is_space, glyphs in pieces:
        start = min(g["cluster"] for g in glyphs)
        end = max(g["cluster"] + len(g["text"]) for g in glyphs)
        result.append((None if is_space else text[start:end], glyphs))
    return result


def span_groups(line, text, options):
    """The drawn glyphs cut into (ActualText or None, glyphs) pieces."""
    drawn = draw_order(line, options)
    if options.actual == "line" or (options.actual == "ltr-line" and not any(g["rtl"] for g in line)):
        return [(text, drawn)]
    if options.actual == "ltr-word" and not any(g["rtl"] for g in line):
        return word_spans(drawn, text)
    pieces = []
    for g in drawn:
        if options.actual == "cluster":
            key = (g["run"], g["cluster"])
            members = [x for x in line if (x["run"], x["cluster"]) == key]
            wrap = len(members) > 1 or len(g["text"]) > 1
            label = g["text"] if wrap else None
        elif options.actual == "rtl":
            key = g["run"]
            label = "rtl" if g["rtl"] else None
        else:
            key, label = None, None
        if pieces and pieces[-1][0] == key:
            pieces[-1][2].append(g)
        else:
            pieces.append((key, label, [g]))
    result = []
    for key, label, glyphs in pieces:
        if options.actual == "rtl" and label:
            run_glyphs = [x for x in line if x["run"] == key]
            start = min(x["cluster"] for x in run_glyphs)
            end = max(x["cluster"] + len(x["text"]) for x in run_glyphs)
            label = text[start:end]
        result.append((label, glyphs))
    return result


def content_for(lines, names, options):
    out = []
    y = 800.0
    for text, line in lines:
        out.append("BT\n")
        for label, glyphs in span_groups(line, text, options):
            if label:
                out.append(actual_text(label))
            for g in glyphs:
                if g.get("omit"):
                    continue
                out.append("/%s %.1f Tf 1 0 0 1 %.3f %.3f Tm <%04X> Tj\n"
                           % (names[g["face"].path], SIZE, 40 + g["x"], y + g["y"], g["code"]))
                for x, tile_code in g.get("tiles", []):
                    out.append("1 0 0 1 %.3f %.3f Tm <%04X> Tj\n" % (40 + x, y, tile_code))
                for carrier in g.get("carriers", []):
                    right = g["x"] if g["rtl"] and options.draw == "logical" else g["x"] + g["advance"]
                    out.append("1 0 0 1 %.3f %.3f Tm <%04X> Tj\n" % (40 + right, y, carrier))
            if label:
                out.append("EMC\n")
        out.append("ET\n")
        y -= 24
    return "".join(out).encode("latin-1")


def write_script(script, faces, options, path):
    lines = []
    codes = {}
    for text in typed_lines(script):
        line = lay_out(text, faces, options.neutral)
        assign_codes(line, codes, options)
        lines.append((text, line))
    pdf = Pdf()
    names = {p: "F%d" % i for i, p in enumerate(codes)}
    fonts = {names[p]: font_object(pdf, c, "AAAAA%c+%s" % (chr(65 + i), c.face.name))
             for i, (p, c) in enumerate(codes.items())}
    content = pdf.stream(content_for(lines, names, options))
    resources = "<< /Font << %s >> >>" % " ".join("/%s %d 0 R" % item for item in fonts.items())
    pages = len(pdf.objects) + 2
    page = pdf.add("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 595.28 841.89] /Resources %s /Contents %d 0 R >>"
                   % (pages, resources, content))
    pdf.add("<< /Type /Pages /Kids [%d 0 R] /Count 1 >>" % page)
    root = pdf.add("<< /Type /Catalog /Pages %d 0 R >>" % pages)
    pdf.write(path, root, "1.5" if options.actual != "none" else "1.4")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out")
    parser.add_argument("--map", choices=["first", "per-glyph", "spread"], default="first")
    parser.add_argument("--rest", choices=sorted(REST), default="none")
    parser.add_argument("--carrier", choices=["space", "zwnj", "multi"], default="space")
    parser.add_argument("--tile", action="store_true", help="left-to-right clusters tile their advance")
    parser.add_argument("--rtl-map", choices=["same", "base"], default="same")
    parser.add_argument("--rtl-rest", choices=sorted(REST), default="empty")  # omit is in REST
    parser.add_argument("--rtl-space", choices=["space", "nbsp"], default="space")
    parser.add_argument("--features", default="-liga")
    parser.add_argument("--first", choices=["drawn", "logical"], default="drawn")
    parser.add_argument("--actual", choices=["none", "cluster", "line", "rtl", "ltr-line", "ltr-word"], default="none")
    parser.add_argument("--draw", choices=["visual", "logical"], default="visual")
    parser.add_argument("--ligature", choices=["logical", "reversed", "graphemes"], default="logical")
    parser.add_argument("--neutral", choices=["run", "chain"], default="run")
    parser.add_argument("--scripts", default=None)
    parser.add_argument("--recipe", action="store_true", help="the arrangement FINDINGS.md recommends")
    options = parser.parse_args()
    if options.recipe:
        options.map, options.rest, options.ligature = "spread", "omit-wide", "reversed"
        options.rtl_map, options.rtl_rest, options.actual = "base", "omit", "ltr-line"
    FEATURES[0] = options.features
    faces = [Face(p) for p in FACES]
    os.makedirs(options.out, exist_ok=True)
    for script in SCRIPTS:
        slug = script[0].split()[0].lower()
        if options.scripts and slug not in options.scripts.split(","):
            continue
        write_script(script, faces, options, os.path.join(options.out, slug + ".pdf"))


if __name__ == "__main__":
    main()
