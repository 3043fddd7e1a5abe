// Feeds arbitrary bytes as UTF-8 through the text path for characters outside
// Windows-1252: font runs, bidi order, shaping and its shortcuts, line
// breaking, the codes and widths of the glyphs drawn, subsetting, and the
// whole document around it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pdf/file/sink.h"
#include "pdf/page/document.h"
#include "pdf/text/font_subsets.h"
#include "pdf/text/shaper.h"

namespace {

using namespace pricelist::pdf;

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The shaper's shortcuts (words reused, words drawn without shaping) must
// give what shaping every run whole gives.
void compareWithWholeRuns(std::string_view input, bool bold)
{
    text::Shaper quick;
    text::Shaper whole(false);
    const text::ShapedText& expected = whole.shape(input, bold);
    const text::ShapedText& actual = quick.shape(input, bold);
    check(actual.text == expected.text && actual.runs.size() == expected.runs.size());
    for (std::size_t r = 0; r < expected.runs.size(); ++r) {
        const std::vector<text::Glyph>& a = actual.runs[r].glyphs;
        const std::vector<text::Glyph>& e = expected.runs[r].glyphs;
        check(actual.runs[r].font == expected.runs[r].font && a.size() == e.size());
        for (std::size_t g = 0; g < e.size(); ++g) {
            check(a[g].id == e[g].id && a[g].advance == e[g].advance && a[g].xOffset == e[g].xOffset &&
                  a[g].yOffset == e[g].yOffset && a[g].cluster == e[g].cluster &&
                  a[g].textStart == e[g].textStart && a[g].textLength == e[g].textLength);
        }
    }
}

void shapeAndSubset(std::string_view input, bool bold, double limit)
{
    text::Shaper shaper;
    text::FontSubsets subsets;
    const text::ShapedText& shaped = shaper.shape(input, bold);
    double advance = 0;
    for (const text::GlyphRun& run : shaped.runs) {
        for (const text::Glyph& glyph : run.glyphs) {
            check(glyph.cluster < shaped.text.size());
            check(glyph.textStart + glyph.textLength <= shaped.text.size());
            std::u32string_view characters =
                std::u32string_view(shaped.text).substr(glyph.textStart, glyph.textLength);
            std::uint16_t code = subsets.code(run.font, glyph.id, characters);
            check(subsets.width(run.font, code) >= 0);
        }
        advance += run.advance;
    }
    check(advance == shaped.advance);
    auto built = subsets.build();
    check(built.ok());
    for (const EmbeddedFont& font : built.value()) {
        check(!font.fontFile.empty());
    }
    // Lines hold every character but the spaces they were broken at.
    std::size_t kept = 0;
    for (const std::string& line : shaper.breakLines(input, limit, bold)) {
        kept += shaper.shape(line, bold).text.size();
    }
    check(kept <= shaper.shape(input, bold).text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    // The first byte picks the weight and the line width.
    bool bold = (data[0] & 1) != 0;
    double limit = 100.0 + 40.0 * (data[0] >> 1);
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    compareWithWholeRuns(input, bold);
    shapeAndSubset(input, bold, limit);

    Document document;
    document.setFont("Arial", bold ? "B" : "", 11);
    document.addPage();
    document.cell(60, 8, input, "1", Advance::NextLine, "R");
    document.multiCell(limit / 10, 6, input, "", "C");
    StringSink sink;
    check(document.output(sink).ok());
    return 0;
}
