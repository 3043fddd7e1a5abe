#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tool_run.h"

// Reads the PDF files the tests make back through real PDF tools (qpdf and
// poppler's pdftotext, found on the PATH at run time) and turns the pages'
// content into what a person would see: texts with their font, size and
// position, frames, rules and images. Positions are in millimetres from the
// page's top-left corner, as the program lays them out.
namespace pricelist::testing {

struct TextRun {
    int page = 0;
    std::string font;  // the BaseFont, e.g. "Helvetica-Bold"
    double size = 0;   // points
    double x = 0;      // where the text starts
    double baseline = 0;
    std::string text;   // the string's bytes (WinAnsiEncoding)
    std::string color;  // the non-stroking colour operator in force, e.g. "0 g"
};

struct Rectangle {
    int page = 0;
    double x = 0, y = 0, width = 0, height = 0;
    std::string paint;      // "S" (outline), "f" (fill) or "B" (both)
    std::string fillColor;  // the non-stroking colour operator in force, e.g. "0.941 g"
};

struct Rule {
    int page = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ImagePlacement {
    int page = 0;
    std::string name;
    double x = 0, y = 0, width = 0, height = 0;
};

struct PdfContent {
    int pageCount = 0;
    std::string version;  // from the header, e.g. "1.3"
    std::vector<TextRun> texts;
    std::vector<Rectangle> rectangles;
    std::vector<Rule> rules;
    std::vector<ImagePlacement> images;
    // By page, page 1 first: the resource names ("F1", "U2", "I1", "X3")
    // the page's resources dictionary lists, and those its content draws
    // with (Tf and Do, in the page and in the forms it draws).
    std::vector<std::set<std::string>> listedResources;
    std::vector<std::set<std::string>> drawnResources;
    std::string qdf;  // qpdf's uncompressed, readable form of the file

    // The first text run equal to `text`, or null.
    const TextRun* find(std::string_view text) const;
    // The first text run equal to `text`; fails the current test, and gives
    // an empty run, when there is none.
    const TextRun& require(std::string_view text) const;
    std::vector<TextRun> textsOn(int page) const;
};

// Checks the file with `qpdf --check` (failing the current test unless it is
// clean) and reads its pages.
PdfContent readPdf(const std::string& path);

// The text poppler extracts from the file (pdftotext -layout), or from one page.
std::string extractText(const std::string& path, int page = 0);

// The text MuPDF extracts from the file (mutool draw -F txt): from the
// fonts' ToUnicode maps alone, glyph by glyph in drawing order, as it reads
// no /ActualText.
std::string extractTextWithMuPdf(const std::string& path);

// A text's words joined by single spaces, so that layout spacing does not matter.
std::string words(const std::string& text);

// A word where poppler finds it on a page, in points from the top-left
// corner; a right-to-left word's letters as drawn, left to right.
struct WordBox {
    std::string text;
    double left = 0, top = 0, bottom = 0;
};

// The words of the file's pages with their boxes (pdftotext -bbox).
std::vector<WordBox> wordBoxes(const std::string& path);

// The text with pdftotext's marks of right-to-left words (the embedding
// controls U+202A to U+202E) made spaces.
std::string withoutBidiControls(const std::string& text);

// Every two-byte code drawn in the glyph runs (TJ) of qpdf's readable form
// of a file; .notdef is code 0000.
std::vector<std::string> drawnCodes(const std::string& qdf);

}  // namespace pricelist::testing
