#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/page/line_breaks.h"
#include "pdf/text/font_chain.h"

struct hb_buffer_t;
struct hb_set_t;
struct hb_shape_plan_t;

namespace pricelist::pdf::text {

// One glyph as shaped, in thousandths of the font size.
struct Glyph {
    std::uint32_t id = 0;  // in its face
    double advance = 0;
    double xOffset = 0;
    double yOffset = 0;
    std::uint32_t cluster = 0;  // the position of its cluster's first character
    // The characters the glyph stands for, as positions in the shaped text:
    // the first glyph drawn of a cluster carries the whole cluster, the
    // others nothing, so that a reader copies each character once.
    std::uint32_t textStart = 0;
    std::uint32_t textLength = 0;
};

// Glyphs of one face, left to right as drawn.
struct GlyphRun {
    FontId font = 0;
    bool rightToLeft = false;
    std::vector<Glyph> glyphs;
    double advance = 0;
};

// A line of text as drawn: runs left to right, right-to-left text already in
// visual order. `text` holds the characters the glyphs refer to: the input
// with "?" for each character no face has and each malformed UTF-8 byte.
struct ShapedText {
    std::u32string text;
    std::vector<GlyphRun> runs;
    double advance = 0;
};

// Turns UTF-8 text into glyphs: each character goes to the first family of
// the font chain that has it (marks and neutral characters stay with the
// run before them where its face has them), runs are split where the face,
// the script or the bidi level changes, put in visual order by the Unicode
// bidi algorithm (FriBidi) and shaped by HarfBuzz.
//
// Where a face's layout never looks at the space and the script's shaping
// keeps to each word, its runs are shaped word by word and a word shaped
// once is reused; a word whose glyphs can set off no lookup of the face
// takes the glyphs its characters map to without shaping.
// Both give what shaping the whole run gives; `reuseWords` false shapes
// every run whole, to check that.
class Shaper {
public:
    explicit Shaper(bool reuseWords = true);
    ~Shaper();
    Shaper(const Shaper&) = delete;
    Shaper& operator=(const Shaper&) = delete;

    // One line; the result is valid until the next call.
    const ShapedText& shape(std::string_view utf8, bool bold);

    // Breaks one paragraph (no line feeds) into lines whose shaped width is
    // at most `limit` thousandths of the font size, at the last space that
    // fits or between clusters of a word that does not, as the core-font
    // text is broken. The lines come back as UTF-8. A paragraph of over
    // 16 KiB is measured a piece at a time, cut after a space where it has
    // one, so that its memory stays a small multiple of its size.
    std::vector<std::string> breakLines(std::string_view utf8, double limit, bool bold);

private:
    struct Item {
        std::uint32_t start;
        std::uint32_t end;
        int family;
        int level;
        std::uint32_t script;  // hb_script_t
    };

    // What the shaper asks of a character, found once per character seen:
    // HarfBuzz's Unicode and coverage lookups cost more than the rest of a
    // short name's work.
    struct CharacterFacts {
        char32_t codePoint = ~char32_t{0};  // none yet
        std::uint32_t script = 0;           // hb_script_t
        std::uint32_t families = 0;         // bit f: family f has a glyph for it
        static_assert(FontChain::familyTotal <= std::numeric_limits<decltype(families)>::digits,
                      "every family of the chain has its bit");
        bool neutral = false;      // script common, inherited or unknown
        bool ignorable = false;    // default-ignorable or a variation selector
        bool attached = false;     // a mark, a format character or ignorable
        bool spacingLike = false;  // attached, a control or a space separator
        bool rightToLeft = false;  // may make a line other than left to right
    };
    // By value: the caches are direct-mapped, so the next lookup of a
    // character sharing the slot overwrites it.
    CharacterFacts facts(char32_t c);
    // The first of the `preferred` families that has the character, else
    // the first of the chain that does; -1 when none has.
    static int familyFor(const CharacterFacts& facts, std::initializer_list<int> preferred);

    // Shapes a line, or a piece of a paragraph after the first when
    // `m_paragraphStart` is false.
    const ShapedText& shapeText(std::string_view utf8, bool bold);
    // The end of the first piece of a paragraph measured a piece at a time.
    std::size_t pieceEnd(std::string_view utf8);
    // Appends the characters of the text just shaped, and what each adds to
    // a line's width, to those of the pieces before it.
    void appendBreakUnits(std::u32string& text, BreakUnits& units) const;
    void decode(std::string_view utf8);
    void chooseFamilies();
    // For each character, the family of the next one after it with a script
    // of its own, or -1.
    void findNextScriptFamilies();
    void resolveScripts();
    void resolveLevels();
    void itemize();
    // A character's glyph in a face, and whether it can be drawn without
    // shaping.
    struct PlainGlyph {
        char32_t codePoint = ~char32_t{0};  // none yet
        std::uint32_t glyph = 0;
        double advance = 0;  // thousandths of the font size
        bool inert = false;
    };
    // What the face's layout for a script and direction touches.
    struct Layout {
        hb_shape_plan_t* plan = nullptr;
        hb_set_t* read = nullptr;      // glyphs some lookup reads
        hb_set_t* triggers = nullptr;  // glyphs without which no lookup sets off
        bool wordByWord = false;
        std::vector<PlainGlyph> plainGlyphs;  // by code point, as `m_facts`
    };

    void shapeItem(const Item& item, bool bold, GlyphRun& run);
    void shapeWhole(const Item& item, FontId face, const Layout& layout, GlyphRun& run);
    void appendWord(const Item& item, FontId face, Layout& layout, std::uint32_t start, std::uint32_t end,
                    GlyphRun& run);
    // Shapes text[start, end) into `glyphs`, their text positions relative
    // to `start`; `context` shows the shaper the rest of the line.
    void shapeRange(FontId face, const Layout& layout, const Item& item, std::uint32_t start,
                    std::uint32_t end, bool context, std::vector<Glyph>& glyphs);
    static void appendShaped(const std::vector<Glyph>& glyphs, std::uint32_t start, GlyphRun& run);
    PlainGlyph plainGlyph(Layout& layout, FontId face, char32_t c);
    Layout& layout(FontId face, std::uint32_t script, bool rightToLeft);

    const FontChain& m_chain;
    hb_buffer_t* m_buffer;
    ShapedText m_shaped;
    std::vector<int> m_families;
    std::vector<int> m_nextScriptFamilies;  // scratch
    std::vector<std::uint32_t> m_scripts;
    std::vector<std::uint8_t> m_levels;
    bool m_mayBeRightToLeft = false;  // of the line chosen for
    // Whether the text shaped starts its paragraph, where the shaper puts a
    // mark with nothing before it on a dotted circle.
    bool m_paragraphStart = true;
    std::vector<Item> m_items;
    // Direct-mapped by the code point's low bits: a name's characters come
    // from a few hundred at most.
    static constexpr std::size_t cachedCharacters = 4096;
    std::vector<CharacterFacts> m_facts;
    std::vector<std::uint32_t> m_clusters;    // scratch: one item's cluster starts
    std::vector<std::uint32_t> m_wordStarts;  // scratch: one item's words
    bool m_reuseWords;
    std::unordered_map<std::uint64_t, Layout> m_layouts;
    // Words shaped, by face, script, direction and characters; positions
    // relative to the word.
    std::unordered_map<std::u32string, std::vector<Glyph>> m_words;
    std::u32string m_key;          // scratch
    std::vector<Glyph> m_shaping;  // scratch
};

}  // namespace pricelist::pdf::text
