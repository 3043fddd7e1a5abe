#include "pdf/text/shaper.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include <fribidi.h>
#include <hb-aat.h>
#include <hb-ot.h>
#include <hb.h>

#include "expect.h"
#include "pdf/fonts/winansi.h"
#include "pdf/page/line_breaks.h"
#include "pdf/text/bidi_controls.h"
#include "pdf/text/ligature_lookups.h"
#include "unicode/utf.h"

namespace pricelist::pdf::text {

namespace {

constexpr char32_t replacement = U'?';

// Unicode's stream-safe text holds at most 30 non-starters in a row; the
// shaper counts every attached character (marks, joiners, controls).
constexpr std::uint32_t maxAttachedInRow = 30;

// A paragraph longer than this is broken into lines a piece at a time, so
// that only its characters and their advances are ever held whole, never
// its glyphs. Ordinary names and addresses are a single piece.
constexpr std::size_t maxPieceBytes = 16 * 1024;

// Words longer than this are shaped each time rather than kept: names repeat
// short words, and a long one kept would hold its glyphs long after.
constexpr std::size_t maxKeptWord = 64;

// Optional ligatures ("ff", "fi") are left unformed: a reader that takes
// only the first character of a glyph's text loses the word ("Coffee").
// Required ligatures (Arabic's lam-alef) and Indic conjuncts come from
// other features and stay.
constexpr hb_feature_t shapingFeatures[] = {
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END}};
constexpr unsigned shapingFeatureCount = std::size(shapingFeatures);

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The characters of well-formed UTF-8; malformed bytes may make more.
std::size_t characterCount(std::string_view utf8)
{
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char byte) { return !isContinuationByte(byte); }));
}

// The start of the character before `i`, or `i` itself at the start of the
// text; a stray continuation byte is a character of its own.
std::size_t previousCharacter(std::string_view utf8, std::size_t i)
{
    std::size_t start = i;
    while (start > 0 && i - start < 4) {
        --start;
        if (!isContinuationByte(utf8[start])) {
            return start;
        }
    }
    return i == 0 ? 0 : i - 1;
}

bool isMark(hb_unicode_general_category_t category)
{
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

bool isVariationSelector(char32_t c)
{
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Default-ignorable characters, which the shaper drops when the font lacks
// them (Unicode's Default_Ignorable_Code_Point, less the variation
// selectors, which are marks here).
bool isDefaultIgnorable(char32_t c)
{
    return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
           (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || c == 0xFEFF ||
           c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0x1BCA0 && c <= 0x1BCA3) ||
           (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

bool isNeutralScript(hb_script_t script)
{
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Characters that can make a line anything but left to right: the Hebrew,
// Arabic, Syriac and Thaana blocks and their presentation forms, the bidi
// controls, and the historic right-to-left scripts. Without any, every level
// is 0 and the bidi algorithm is skipped.
bool mayBeRightToLeft(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
           c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

// Scripts whose shaping is the same word by word as for the whole run. The
// syllabic shapers (Indic, Thai, the universal one) are not: where a
// syllable is broken can depend on text before the last space.
bool shapedWordByWord(hb_script_t script)
{
    switch (script) {
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_BOPOMOFO:
    case HB_SCRIPT_COMMON:
        return true;
    default:
        return false;
    }
}

// The shaper turns fractions on around a fraction slash only: their lookups
// touch no word without one.
constexpr char32_t fractionSlash = 0x2044;

bool isFractionFeature(hb_tag_t tag)
{
    return tag == HB_TAG('f', 'r', 'a', 'c') || tag == HB_TAG('n', 'u', 'm', 'r') ||
           tag == HB_TAG('d', 'n', 'o', 'm');
}

// Removes from `lookups` those that only the fraction features use.
void removeFractionLookups(hb_face_t* face, hb_tag_t table, hb_set_t* lookups)
{
    constexpr unsigned batch = 64;
    hb_set_t* fractions = hb_set_create();
    hb_set_t* others = hb_set_create();
    unsigned featureCount = hb_ot_layout_table_get_feature_tags(face, table, 0, nullptr, nullptr);
    for (unsigned feature = 0; feature < featureCount; ++feature) {
        hb_tag_t tag = 0;
        unsigned one = 1;
        hb_ot_layout_table_get_feature_tags(face, table, feature, &one, &tag);
        hb_set_t* target = isFractionFeature(tag) ? fractions : others;
        unsigned indexes[batch];
        unsigned start = 0;
        unsigned count = batch;
        do {
            count = batch;
            hb_ot_layout_feature_get_lookups(face, table, feature, start, &count, indexes);
            for (unsigned i = 0; i < count; ++i) {
                hb_set_add(target, indexes[i]);
            }
            start += count;
        } while (count == batch);
    }
    hb_set_subtract(fractions, others);
    hb_set_subtract(lookups, fractions);
    hb_set_destroy(others);
    hb_set_destroy(fractions);
}

}  // namespace

Shaper::Shaper(bool reuseWords)
    : m_chain(FontChain::instance()), m_buffer(hb_buffer_create()), m_facts(cachedCharacters),
      m_reuseWords(reuseWords)
{
}

Shaper::~Shaper()
{
    for (auto& [key, layout] : m_layouts) {
        hb_set_destroy(layout.triggers);
        hb_set_destroy(layout.read);
        hb_shape_plan_destroy(layout.plan);
    }
    hb_buffer_destroy(m_buffer);
}

Shaper::CharacterFacts Shaper::facts(char32_t c)
{
    CharacterFacts& facts = m_facts[c % cachedCharacters];
    if (facts.codePoint == c) {
        return facts;
    }
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    hb_unicode_general_category_t category = hb_unicode_general_category(unicode, c);
    auto script = hb_unicode_script(unicode, c);
    facts.codePoint = c;
    facts.script = script;
    facts.neutral = isNeutralScript(script);
    facts.ignorable = isDefaultIgnorable(c) || isVariationSelector(c);
    facts.attached = isMark(category) || category == HB_UNICODE_GENERAL_CATEGORY_FORMAT || facts.ignorable;
    facts.spacingLike = facts.attached || category == HB_UNICODE_GENERAL_CATEGORY_CONTROL ||
                        category == HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR;
    facts.rightToLeft = mayBeRightToLeft(c);
    facts.families = 0;
    for (int family = 0; family < m_chain.familyCount(); ++family) {
        if (m_chain.hasGlyph(family, c)) {
            facts.families |= 1u << family;
        }
    }
    return facts;
}

int Shaper::familyFor(const CharacterFacts& facts, std::initializer_list<int> preferred)
{
    if (facts.families == 0) {
        return -1;
    }
    for (int family : preferred) {
        if (family >= 0 && (facts.families >> family & 1u) != 0) {
            return family;
        }
    }
    return std::countr_zero(facts.families);
}

void Shaper::decode(std::string_view utf8)
{
    std::u32string& text = m_shaped.text;
    text.clear();
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        int length = unicode::decodeUtf8(utf8, i, c);
        if (length == 0) {
            text.push_back(replacement);
            ++i;
        } else {
            text.push_back(c);
            i += static_cast<std::size_t>(length);
        }
    }
}

void Shaper::chooseFamilies()
{
    std::u32string& text = m_shaped.text;
    m_families.assign(text.size(), 0);
    m_scripts.assign(text.size(), HB_SCRIPT_COMMON);
    m_mayBeRightToLeft = false;
    findNextScriptFamilies();
    int previous = -1;
    int lastOfScript = -1;  // the family of the last character with a script of its own
    for (std::size_t i = 0; i < text.size(); ++i) {
        CharacterFacts character = facts(text[i]);
        int family = -1;
        bool previousHasIt = previous >= 0 && (character.families >> previous & 1u) != 0;
        if (previous >= 0 && ((character.attached && previousHasIt) || character.ignorable)) {
            // A mark or a joiner belongs to the character before it.
            family = previous;
        } else if (character.neutral) {
            // A space, digit or sign takes the face of the run around it
            // where it can: another face splits the line for a reader.
            family = familyFor(character, {lastOfScript, m_nextScriptFamilies[i], previous});
        } else {
            family = familyFor(character, {});
            lastOfScript = family;
        }
        if (family < 0 && character.ignorable) {
            family = 0;  // invisible: the shaper drops it
        } else if (family < 0) {
            text[i] = replacement;
            family = familyFor(facts(replacement), {lastOfScript, previous});
        }
        CharacterFacts drawn = facts(text[i]);
        m_families[i] = family;
        m_scripts[i] = drawn.script;
        m_mayBeRightToLeft = m_mayBeRightToLeft || drawn.rightToLeft;
        previous = family;
    }
}

void Shaper::findNextScriptFamilies()
{
    const std::u32string& text = m_shaped.text;
    m_nextScriptFamilies.assign(text.size(), -1);
    int next = -1;
    for (std::size_t i = text.size(); i-- > 0;) {
        m_nextScriptFamilies[i] = next;
        CharacterFacts character = facts(text[i]);
        if (!character.neutral && character.families != 0) {
            next = familyFor(character, {});
        }
    }
}

// Neutral characters take the script before them, or at the start the first
// real script after them.
void Shaper::resolveScripts()
{
    const std::u32string& text = m_shaped.text;
    hb_script_t previous = HB_SCRIPT_INVALID;
    std::size_t leading = 0;  // neutral characters before the first real script
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto script = static_cast<hb_script_t>(m_scripts[i]);
        if (isNeutralScript(script)) {
            if (previous == HB_SCRIPT_INVALID) {
                ++leading;
                continue;
            }
            script = previous;
        }
        if (previous == HB_SCRIPT_INVALID) {
            std::fill(m_scripts.begin(), m_scripts.begin() + static_cast<std::ptrdiff_t>(leading), script);
        }
        m_scripts[i] = script;
        previous = script;
    }
    if (previous == HB_SCRIPT_INVALID) {
        std::fill(m_scripts.begin(), m_scripts.end(), HB_SCRIPT_COMMON);
    }
}

void Shaper::resolveLevels()
{
    const std::u32string& text = m_shaped.text;
    m_levels.assign(text.size(), 0);
    if (!m_mayBeRightToLeft) {
        return;
    }
    auto length = static_cast<FriBidiStrIndex>(text.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    fribidi_get_bidi_types(chars, length, types.data());
    neutraliseUnsafeControls(types);
    PRICELIST_EXPECT(safeForFriBidi(types),
                     "FriBidi 1.0.8 reads freed memory on unbalanced or deep controls");
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            levels.data()) == 0) {
        return;  // out of memory: left to right is still readable
    }
    std::copy(levels.begin(), levels.end(), m_levels.begin());
}

void Shaper::itemize()
{
    m_items.clear();
    auto size = static_cast<std::uint32_t>(m_shaped.text.size());
    std::uint32_t attachedInRow = 0;
    for (std::uint32_t i = 0; i < size; ++i) {
        attachedInRow = facts(m_shaped.text[i]).attached ? attachedInRow + 1 : 0;
        // Past the stream-safe limit a new run starts, and with it a new
        // cluster: the shaper's time grows with the square of a cluster's
        // marks, and a reader takes no longer ToUnicode entry.
        bool streamSafeBreak = attachedInRow > maxAttachedInRow;
        if (streamSafeBreak) {
            attachedInRow = 1;
        }
        bool same = !streamSafeBreak && !m_items.empty() && m_items.back().family == m_families[i] &&
                    m_items.back().level == m_levels[i] && m_items.back().script == m_scripts[i];
        if (same) {
            m_items.back().end = i + 1;
        } else {
            m_items.push_back({i, i + 1, m_families[i], m_levels[i], m_scripts[i]});
        }
    }
    // Visual order (rule L2): from the highest level down to the lowest odd
    // one, every sequence of items at that level or above is reversed.
    int highest = 0;
    int lowestOdd = 255;
    for (const Item& item : m_items) {
        highest = std::max(highest, item.level);
        if (item.level % 2 == 1) {
            lowestOdd = std::min(lowestOdd, item.level);
        }
    }
    for (int level = highest; level >= lowestOdd; --level) {
        auto it = m_items.begin();
        while (it != m_items.end()) {
            if (it->level < level) {
                ++it;
                continue;
            }
            auto end =
                std::find_if(it, m_items.end(), [level](const Item& item) { return item.level < level; });
            std::reverse(it, end);
            it = end;
        }
    }
}

void Shaper::shapeRange(FontId face, const Layout& layout, const Item& item, std::uint32_t start,
                        std::uint32_t end, bool context, std::vector<Glyph>& glyphs)
{
    auto size = static_cast<std::uint32_t>(m_shaped.text.size());
    hb_buffer_clear_contents(m_buffer);
    hb_buffer_set_direction(m_buffer, item.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(m_buffer, static_cast<hb_script_t>(item.script));
    unsigned flags = HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES;
    flags |= start == 0 && m_paragraphStart ? HB_BUFFER_FLAG_BOT : 0;
    flags |= end == size ? HB_BUFFER_FLAG_EOT : 0;
    hb_buffer_set_flags(m_buffer, static_cast<hb_buffer_flags_t>(flags));
    // With context, the whole line goes in, so that joining looks across runs.
    const auto* text = reinterpret_cast<const std::uint32_t*>(m_shaped.text.data());
    if (context) {
        hb_buffer_add_utf32(m_buffer, text, static_cast<int>(size), start, static_cast<int>(end - start));
    } else {
        hb_buffer_add_utf32(m_buffer, text + start, static_cast<int>(end - start), 0,
                            static_cast<int>(end - start));
    }
    // The plan made for this face, script and direction: looking it up in
    // HarfBuzz's cache on every call costs as much as shaping a short word.
    hb_shape_plan_execute(layout.plan, m_chain.font(face), m_buffer, shapingFeatures, shapingFeatureCount);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(m_buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(m_buffer, &count);
    std::uint32_t base = context ? start : 0;
    m_clusters.clear();
    for (unsigned i = 0; i < count; ++i) {
        m_clusters.push_back(infos[i].cluster - base);
    }
    std::sort(m_clusters.begin(), m_clusters.end());
    double toThousandths = 1000.0 / m_chain.unitsPerEm(face);
    glyphs.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        Glyph& glyph = glyphs[i];
        std::uint32_t cluster = infos[i].cluster - base;
        glyph.id = infos[i].codepoint;
        glyph.advance = positions[i].x_advance * toThousandths;
        glyph.xOffset = positions[i].x_offset * toThousandths;
        glyph.yOffset = positions[i].y_offset * toThousandths;
        glyph.cluster = cluster;
        bool firstOfCluster = i == 0 || infos[i - 1].cluster != infos[i].cluster;
        auto next = std::upper_bound(m_clusters.begin(), m_clusters.end(), cluster);
        std::uint32_t clusterEnd = next == m_clusters.end() ? end - start : *next;
        glyph.textStart = cluster;
        glyph.textLength = firstOfCluster ? clusterEnd - cluster : 0;
    }
}

void Shaper::shapeWhole(const Item& item, FontId face, const Layout& layout, GlyphRun& run)
{
    shapeRange(face, layout, item, item.start, item.end, true, m_shaping);
    appendShaped(m_shaping, item.start, run);
}

Shaper::Layout& Shaper::layout(FontId face, std::uint32_t script, bool rightToLeft)
{
    std::uint64_t key = (static_cast<std::uint64_t>(script) << 32) | (static_cast<std::uint64_t>(face) << 1) |
                        (rightToLeft ? 1 : 0);
    auto known = m_layouts.find(key);
    if (known != m_layouts.end()) {
        return known->second;
    }
    Layout layout;
    layout.read = hb_set_create();
    layout.triggers = hb_set_create();
    hb_face_t* hbFace = m_chain.hbFace(face);
    hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
    properties.direction = rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
    properties.script = static_cast<hb_script_t>(script);
    hb_shape_plan_t* plan =
        hb_shape_plan_create_cached(hbFace, &properties, shapingFeatures, shapingFeatureCount, nullptr);
    hb_set_t* lookups = hb_set_create();
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        hb_set_clear(lookups);
        hb_ot_shape_plan_collect_lookups(plan, table, lookups);
        removeFractionLookups(hbFace, table, lookups);
        // A glyph a lookup only puts out is not one the text holds.
        for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);) {
            hb_ot_layout_lookup_collect_glyphs(hbFace, table, lookup, layout.read, layout.read, layout.read,
                                               nullptr);
            // Noto Sans's slashed zero, for one, is a ligature of the digit
            // and a variation selector: numbers without the selector need
            // no shaping.
            bool ligatures =
                table == HB_OT_TAG_GSUB && collectLigatureComponents(hbFace, lookup, layout.triggers);
            if (!ligatures) {
                hb_ot_layout_lookup_collect_glyphs(hbFace, table, lookup, layout.triggers, layout.triggers,
                                                   layout.triggers, nullptr);
            }
        }
    }
    hb_set_destroy(lookups);
    layout.plan = plan;
    // Kerning from an old 'kern' table or AAT layout is not in those lookups.
    hb_blob_t* kern = hb_face_reference_table(hbFace, HB_TAG('k', 'e', 'r', 'n'));
    bool otherLayout = hb_aat_layout_has_substitution(hbFace) || hb_blob_get_length(kern) > 0;
    hb_blob_destroy(kern);
    // A face without a space (the CJK one) never has one in its runs: each
    // of them is a single word.
    hb_codepoint_t space = 0;
    bool hasSpace = hb_font_get_nominal_glyph(m_chain.font(face), U' ', &space);
    layout.wordByWord = m_reuseWords && shapedWordByWord(properties.script) && !otherLayout &&
                        (!hasSpace || !hb_set_has(layout.read, space));
    return m_layouts.emplace(key, layout).first->second;
}

Shaper::PlainGlyph Shaper::plainGlyph(Layout& layout, FontId face, char32_t c)
{
    if (layout.plainGlyphs.empty()) {
        layout.plainGlyphs.resize(cachedCharacters);
    }
    PlainGlyph& plain = layout.plainGlyphs[c % cachedCharacters];
    if (plain.codePoint == c) {
        return plain;
    }
    plain.codePoint = c;
    hb_font_t* font = m_chain.font(face);
    hb_codepoint_t glyph = 0;
    bool mapped = hb_font_get_nominal_glyph(font, c, &glyph);
    plain.glyph = glyph;
    plain.advance = hb_font_get_glyph_h_advance(font, glyph) * 1000.0 / m_chain.unitsPerEm(face);
    // Of the characters that are no letter, digit or sign, only the space is
    // drawn as its glyph alone.
    bool drawable = c == U' ' || (!facts(c).spacingLike && c != fractionSlash);
    plain.inert = drawable && mapped && !hb_set_has(layout.triggers, glyph);
    return plain;
}

void Shaper::appendWord(const Item& item, FontId face, Layout& layout, std::uint32_t start, std::uint32_t end,
                        GlyphRun& run)
{
    const std::u32string& text = m_shaped.text;
    bool leftToRight = item.level % 2 == 0;
    std::size_t first = run.glyphs.size();
    double advanceBefore = run.advance;
    bool plain = leftToRight;
    for (std::uint32_t i = start; plain && i < end; ++i) {
        PlainGlyph glyph = plainGlyph(layout, face, text[i]);
        plain = glyph.inert;
        if (plain) {
            run.glyphs.push_back({glyph.glyph, glyph.advance, 0, 0, i, i, 1});
            run.advance += glyph.advance;
        }
    }
    if (plain) {
        return;
    }
    run.advance = advanceBefore;
    run.glyphs.resize(first);
    // The start and end of the line are part of the key: a mark there is
    // shaped on a dotted circle.
    auto edges =
        static_cast<char32_t>((start == 0 && m_paragraphStart ? 2 : 0) | (end == text.size() ? 4 : 0));
    m_key.assign({static_cast<char32_t>(face), static_cast<char32_t>(item.script),
                  static_cast<char32_t>(item.level % 2) | edges});
    m_key.append(text, start, end - start);
    auto known = m_words.find(m_key);
    if (known == m_words.end()) {
        // Names repeat words, numbers rarely: a number is shaped each time.
        bool number = std::any_of(text.begin() + start, text.begin() + end,
                                  [](char32_t c) { return c >= U'0' && c <= U'9'; });
        if (number) {
            shapeRange(face, layout, item, start, end, false, m_shaping);
            appendShaped(m_shaping, start, run);
            return;
        }
        constexpr std::size_t maxWords = 4096;
        if (m_words.size() >= maxWords) {
            m_words.clear();
        }
        shapeRange(face, layout, item, start, end, false, m_shaping);
        if (end - start > maxKeptWord) {
            appendShaped(m_shaping, start, run);
            return;
        }
        known = m_words.emplace(m_key, m_shaping).first;
    }
    appendShaped(known->second, start, run);
}

void Shaper::appendShaped(const std::vector<Glyph>& glyphs, std::uint32_t start, GlyphRun& run)
{
    for (Glyph glyph : glyphs) {
        glyph.cluster += start;
        glyph.textStart += start;
        run.glyphs.push_back(glyph);
        run.advance += glyph.advance;
    }
}

void Shaper::shapeItem(const Item& item, bool bold, GlyphRun& run)
{
    FontId face = m_chain.face(item.family, bold);
    bool rightToLeft = item.level % 2 == 1;
    run.font = face;
    run.rightToLeft = rightToLeft;
    run.glyphs.clear();
    run.advance = 0;
    Layout& layout = this->layout(face, item.script, rightToLeft);
    if (!layout.wordByWord) {
        shapeWhole(item, face, layout, run);
        return;
    }
    // Words and the spaces between them. A mark stays with what is before
    // it, and an invisible character with what is on either side: the
    // shaper clusters the one with its base and hands the other's place to
    // a neighbour.
    const std::u32string& text = m_shaped.text;
    m_wordStarts.assign(1, item.start);
    for (std::uint32_t i = item.start + 1; i < item.end; ++i) {
        bool atSpace = text[i] == U' ' || text[i - 1] == U' ';
        if (atSpace && !facts(text[i]).attached && !facts(text[i - 1]).ignorable) {
            m_wordStarts.push_back(i);
        }
    }
    m_wordStarts.push_back(item.end);
    // Drawn left to right: a right-to-left run's words go in reverse, each
    // shaped in visual order.
    std::size_t words = m_wordStarts.size() - 1;
    for (std::size_t k = 0; k < words; ++k) {
        std::size_t word = rightToLeft ? words - 1 - k : k;
        appendWord(item, face, layout, m_wordStarts[word], m_wordStarts[word + 1], run);
    }
}

const ShapedText& Shaper::shape(std::string_view utf8, bool bold)
{
    m_paragraphStart = true;
    return shapeText(utf8, bold);
}

const ShapedText& Shaper::shapeText(std::string_view utf8, bool bold)
{
    decode(utf8);
    chooseFamilies();
    resolveScripts();
    resolveLevels();
    itemize();
    m_shaped.runs.resize(m_items.size());
    m_shaped.advance = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        shapeItem(m_items[i], bold, m_shaped.runs[i]);
        m_shaped.advance += m_shaped.runs[i].advance;
    }
    return m_shaped;
}

std::size_t Shaper::pieceEnd(std::string_view utf8)
{
    if (utf8.size() <= maxPieceBytes) {
        return utf8.size();
    }
    // After the last space, which the line breaker then sees as it would in
    // the whole paragraph.
    std::size_t space = utf8.rfind(' ', maxPieceBytes - 1);
    if (space != std::string_view::npos) {
        return space + 1;
    }
    // Else before a character that starts a cluster, when one is near: past
    // the stream-safe limit, marks start clusters of their own.
    std::size_t cut = maxPieceBytes;
    while (cut > maxPieceBytes - 4 && isContinuationByte(utf8[cut])) {
        --cut;
    }
    std::size_t starter = cut;
    for (std::uint32_t tried = 0; tried <= maxAttachedInRow && starter > 0; ++tried) {
        char32_t c = 0;
        if (unicode::decodeUtf8(utf8, starter, c) == 0 || !facts(c).attached) {
            return starter;
        }
        starter = previousCharacter(utf8, starter);
    }
    return cut;
}

void Shaper::appendBreakUnits(std::u32string& text, BreakUnits& units) const
{
    std::size_t offset = text.size();
    text += m_shaped.text;
    units.advances.resize(text.size(), 0.0);
    units.clusterStarts.resize(text.size(), false);
    for (const GlyphRun& run : m_shaped.runs) {
        for (const Glyph& glyph : run.glyphs) {
            units.advances[offset + glyph.cluster] += glyph.advance;
            units.clusterStarts[offset + glyph.cluster] = true;
        }
    }
    for (char32_t c : m_shaped.text) {
        units.spaces.push_back(c == U' ');
    }
}

std::vector<std::string> Shaper::breakLines(std::string_view utf8, double limit, bool bold)
{
    std::u32string text;
    BreakUnits units;
    std::size_t characters = characterCount(utf8);
    text.reserve(characters);
    units.advances.reserve(characters);
    m_paragraphStart = true;
    while (!utf8.empty()) {
        std::size_t end = pieceEnd(utf8);
        shapeText(utf8.substr(0, end), bold);
        appendBreakUnits(text, units);
        utf8.remove_prefix(end);
        // A later piece may start with a mark: no dotted circle for it.
        m_paragraphStart = false;
    }
    units.clusterStarts.push_back(true);
    std::vector<std::string> lines;
    for (LineSpan line : breakIntoLines(units, limit)) {
        lines.emplace_back();
        unicode::appendUtf8(lines.back(),
                            std::u32string_view(text).substr(line.start, line.end - line.start));
    }
    return lines;
}

}  // namespace pricelist::pdf::text
