#!/usr/bin/env python3
"""Puts the same shop texts in ten scripts through three PDF producers (our
writer, LibreOffice, Chromium) and reads each PDF back with the text
engines of shop keepers' viewers and printers: poppler (pdftotext), MuPDF
(mutool draw -F txt), Ghostscript (txtwrite), pdf.js (getTextContent) and
PDFium (its wasm build). Prints, per script and engine, how many of the
typed words a search finds in each producer's PDF, and for the right-to-left
lines the order they come back in.

    tools/text-engines/compare.py --build build/test [--out DIR]
        [--producers ours,libreoffice,chromium] [--variant LABEL=DIR ...]

--variant adds a column for PDFs made by hand (DIR/<script>.pdf, e.g.
DIR/arabic.pdf), so edited files can be scored beside the others. pdf.js and
PDFium need `npm ci` in this folder first; without it their columns are
left out.

A word is found when it stands in the extracted text exactly as typed, as a
whole word: the engine's text is split at whitespace after dropping the
invisible bidi controls (U+200E, U+200F, U+061C, U+202A to U+202E, U+2066 to
U+2069), and each typed word needs a piece equal to it. Nothing else is
normalised: no Unicode normalisation, no case folding. A word typed twice
needs two pieces. The words of our page's own texts (title, header, footer)
are taken off first, as read by the same engine from a list with no entries
(chrome.pdf in the producer's folder), so that a typed "1" is not found in
"Page 1 of 1".
"""
import argparse
import collections
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

from samples import SCRIPTS, typed_lines

HERE = os.path.dirname(os.path.abspath(__file__))
ENGINES = ["poppler", "mupdf", "ghostscript", "pdfjs", "pdfium"]
PRODUCERS = ["ours", "libreoffice", "chromium"]
SHORT = {"ours": "ours", "libreoffice": "LO", "chromium": "Cr"}
BIDI_CONTROLS = re.compile("[\u200e\u200f\u061c\u202a-\u202e\u2066-\u2069]")


def slug(script):
    return script[0].split()[0].lower()


def run(arguments, **options):
    return subprocess.run(arguments, check=True, capture_output=True, **options)


def printed_price(price):
    return "%.2f" % float(price)


# Producers: each writes <out>/<slug>.pdf for every script.

def make_ours(build, out, scripts):
    driver = os.path.join(build, "tools", "text-engines", "write_price_list")
    for script in scripts + [("chrome", "", "", [], [])]:
        _, name, address, items, _ = script
        lines = os.path.join(out, slug(script) + ".txt")
        with open(lines, "w", encoding="utf-8") as text:
            text.write("\n".join([name, address, "", "", ""]) + "\n")
            text.writelines("%s\t%s\n" % item for item in items)
        run([driver, lines, os.path.join(out, slug(script) + ".pdf")])


FONTS = ("'Noto Sans', 'Noto Sans Arabic', 'Noto Sans Hebrew', 'Noto Sans Devanagari', 'Noto Sans Tamil', "
         "'Noto Sans Thai', 'Droid Sans Fallback', 'NanumGothic', sans-serif")


def direction(line):
    """A line's direction from its first strong character, as ours takes it
    (LibreOffice's HTML import ignores dir="auto")."""
    for char in line:
        kind = unicodedata.bidirectional(char)
        if kind in ("R", "AL"):
            return "rtl"
        if kind == "L":
            return "ltr"
    return "ltr"


def page_html(script):
    """The same lines as our price list, laid out alike: the business block
    bold on the right, then a framed table of items and prices."""
    _, name, address, items, _ = script
    rows = "".join('<tr><td dir="%s">%s</td><td class="price">%s</td></tr>\n'
                   % (direction(item), html.escape(item), printed_price(price)) for item, price in items)
    return """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title></title><style>
@page { size: A4; margin: 10mm; }
body { font-family: %s; font-size: 11pt; }
.business { font-weight: bold; font-size: 13pt; text-align: right; margin: 0; }
table { border-collapse: collapse; margin-top: 20mm; }
td { border: 0.2mm solid black; width: 90mm; height: 8mm; padding: 0 1mm; }
td.price { text-align: right; }
</style></head><body>
<p class="business" dir="%s">%s</p>
<p class="business" dir="%s">%s</p>
<table dir="ltr">
%s</table>
</body></html>
""" % (FONTS, direction(name), html.escape(name), direction(address), html.escape(address), rows)


def write_pages(out, scripts):
    for script in scripts:
        with open(os.path.join(out, slug(script) + ".html"), "w", encoding="utf-8") as page:
            page.write(page_html(script))


def make_libreoffice(out, scripts):
    write_pages(out, scripts)
    with tempfile.TemporaryDirectory() as profile:
        pages = [os.path.join(out, slug(s) + ".html") for s in scripts]
        run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
             "--infilter=HTML (StarWriter)", "--convert-to", "pdf:writer_pdf_Export", "--outdir", out] + pages)


def make_chromium(out, scripts):
    write_pages(out, scripts)
    with tempfile.TemporaryDirectory() as profile:
        for script in scripts:
            page = os.path.join(out, slug(script) + ".html")
            run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + profile,
                 "--no-pdf-header-footer", "--print-to-pdf=" + os.path.join(out, slug(script) + ".pdf"),
                 "file://" + page], stdin=subprocess.DEVNULL)


# Engines: each gives the whole text of a PDF.

def extract(engine, path):
    if engine == "poppler":
        command = ["pdftotext", "-enc", "UTF-8", path, "-"]
    elif engine == "mupdf":
        command = ["mutool", "draw", "-q", "-F", "txt", "-o", "-", path]
    elif engine == "ghostscript":
        command = ["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite", "-sOutputFile=-", path]
    else:
        command = ["node", os.path.join(HERE, "extract.mjs"), engine, path]
    return subprocess.run(command, capture_output=True, check=True).stdout.decode("utf-8", "replace")


def node_engines_installed():
    return all(os.path.isdir(os.path.join(HERE, "node_modules", package))
               for package in ("pdfjs-dist", os.path.join("@hyzyla", "pdfium")))


# Scoring.

def pieces(text):
    return BIDI_CONTROLS.sub(" ", text).split()


def words_found(script, text, chrome):
    """The typed words found, their count, and the words missed."""
    typed = collections.Counter(word for line in typed_lines(script) for word in line.split())
    extracted = collections.Counter(pieces(text))
    extracted.subtract(chrome)
    found = {word: min(count, max(0, extracted[word])) for word, count in typed.items()}
    missed = [word for word, count in typed.items() if found[word] < count]
    return sum(found.values()), sum(typed.values()), missed


def reading_order(line, placed, text):
    """How a right-to-left line comes back: "logical" (as typed), "visual"
    (its words in the order they stand on the page from left to right,
    `placed`), "letters reversed" (the right-to-left words spelt backwards,
    as drawn), or "other" (another order, or words not whole)."""
    flat = " ".join(pieces(text))
    words = line.split()
    if " ".join(words) in flat:
        return "logical"
    if placed != ["?"] and " ".join(placed) in flat:
        return "visual"
    backwards = [w if re.fullmatch(r"[0-9A-Za-z%,.]+", w) else w[::-1] for w in placed]
    if " ".join(backwards) in flat:
        return "letters reversed"
    return "other"


def page_order(line, path):
    """The line's words from left to right as they stand on the page
    (poppler's word boxes), or "?" where poppler does not find them all."""
    boxes = subprocess.run(["pdftotext", "-bbox", "-enc", "UTF-8", path, "-"], capture_output=True,
                           check=True).stdout.decode("utf-8")
    placed = [(float(x), float(top), float(bottom), html.unescape(word)) for x, top, bottom, word in
              re.findall(r'<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>',
                         boxes)]
    # Its boxes hold a right-to-left word's letters as drawn, left to right;
    # words of one line overlap in height (faces differ in their heights).
    words = line.split()
    spelt = {w: w for w in words}
    spelt.update({w[::-1]: w for w in words})
    for _, top, bottom, word in placed:
        if spelt.get(word) == words[0]:
            row = sorted((x, spelt[w]) for x, t, b, w in placed
                         if w in spelt and min(bottom, b) - max(top, t) > 0.5 * min(bottom - top, b - t))
            if sorted(w for _, w in row) == sorted(words):
                return " ".join(w for _, w in row)
    return "?"


def check_samples(scripts):
    """A typed word must not be a printed price, or its count would be off."""
    for script in scripts:
        prices = {printed_price(price) for _, price in script[3]}
        clash = prices & {w for line in typed_lines(script) for w in line.split()}
        if clash:
            sys.exit("%s: typed words equal a printed price: %s" % (script[0], clash))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build/test", help="the build folder with write_price_list")
    parser.add_argument("--out", default=None, help="where the PDFs and texts go (default: a temporary folder)")
    parser.add_argument("--producers", default=",".join(PRODUCERS))
    parser.add_argument("--variant", action="append", default=[], help="LABEL=DIR of hand-made PDFs")
    parser.add_argument("--scripts", default=None, help="comma-separated script names (default: all)")
    parser.add_argument("--reuse", action="store_true", help="read the PDFs already in --out instead of making them")
    parser.add_argument("--check", default=None,
                        help="a table of the words our PDF must give per script and engine (figures.tsv); "
                             "fails when one falls short")
    options = parser.parse_args()

    scripts = [s for s in SCRIPTS if options.scripts is None or slug(s) in options.scripts.lower().split(",")]
    check_samples(scripts)
    out = options.out or tempfile.mkdtemp(prefix="text-engines-")
    os.makedirs(out, exist_ok=True)
    producers = [p for p in options.producers.split(",") if p]
    folders = {}
    for producer in producers:
        folder = os.path.join(out, producer)
        os.makedirs(folder, exist_ok=True)
        folders[producer] = folder
        if options.reuse:
            continue
        {"ours": lambda: make_ours(options.build, folder, scripts),
         "libreoffice": lambda: make_libreoffice(folder, scripts),
         "chromium": lambda: make_chromium(folder, scripts)}[producer]()
    for variant in options.variant:
        label, folder = variant.split("=", 1)
        folders[label] = folder
        SHORT.setdefault(label, label)

    engines = ENGINES if node_engines_installed() else ENGINES[:3]
    if engines != ENGINES:
        print("pdf.js and PDFium left out: run `npm ci` in %s first\n" % HERE)
    # A folder's chrome.pdf, where it has one, holds the page's own texts alone.
    chrome = {}
    for label, folder in folders.items():
        path = os.path.join(folder, "chrome.pdf")
        for engine in engines:
            chrome[label, engine] = collections.Counter(pieces(extract(engine, path))) \
                if os.path.exists(path) else collections.Counter()

    texts = {}
    for label, folder in folders.items():
        for script in scripts:
            path = os.path.join(folder, slug(script) + ".pdf")
            for engine in engines:
                texts[label, engine, slug(script)] = extract(engine, path)
                with open(os.path.join(folder, "%s.%s.txt" % (slug(script), engine)), "w",
                          encoding="utf-8") as saved:
                    saved.write(texts[label, engine, slug(script)])

    print("Words found of those typed (whole words, as typed):\n")
    columns = [(e, label) for e in engines for label in folders]
    print("| Script | " + " | ".join("%s %s" % (e, SHORT[label]) for e, label in columns) + " |")
    print("|---|" + "---:|" * len(columns))
    misses = []
    reached = {}
    for script in scripts:
        cells = []
        for engine, label in columns:
            found, total, missed = words_found(script, texts[label, engine, slug(script)], chrome[label, engine])
            cells.append("%d/%d" % (found, total))
            reached[label, engine, script[0]] = found
            misses.append("%s, %s, %s: %s" % (script[0], engine, label, " ".join(missed)))
        print("| %s | %s |" % (script[0], " | ".join(cells)))

    print("\nRight-to-left lines: reading order per engine; on the page, left to right (poppler's boxes):\n")
    print("| Line | Producer | " + " | ".join(engines) + " | on the page |")
    print("|---|---|" + "---|" * (len(engines) + 1))
    for script in scripts:
        for line in script[4]:
            for label, folder in folders.items():
                placed = page_order(line, os.path.join(folder, slug(script) + ".pdf"))
                orders = [reading_order(line, placed.split(), texts[label, e, slug(script)]) for e in engines]
                print("| %s | %s | %s | %s |" % (line, SHORT[label], " | ".join(orders), placed))
    with open(os.path.join(out, "missed.txt"), "w", encoding="utf-8") as listing:
        listing.write("\n".join(misses) + "\n")
    print("\nPDFs, extracted texts and the words missed (missed.txt): " + out)
    if options.check:
        sys.exit(check_figures(options.check, reached, engines))


def check_figures(table, reached, engines):
    """Compares our words found with the committed table (a line per script:
    the script's name, then the words each engine must find, tab-separated,
    under a header naming the engines); 1 when one falls short."""
    with open(table, encoding="utf-8") as lines:
        rows = [line.rstrip("\n").split("\t") for line in lines if line.strip() and not line.startswith("#")]
    header, rows = rows[0], rows[1:]
    short = []
    for row in rows:
        for engine, wanted in zip(header[1:], row[1:]):
            if engine not in engines:
                continue
            found = reached.get(("ours", engine, row[0]))
            if found is None or found < int(wanted):
                short.append("%s in %s: %s words found, %s wanted" % (row[0], engine, found, wanted))
    print("\n" + ("\n".join(short) if short else "Every figure of %s reached." % os.path.basename(table)))
    return 1 if short else 0


if __name__ == "__main__":
    main()
