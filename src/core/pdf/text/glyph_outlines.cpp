#include "pdf/text/glyph_outlines.h"

#include <string_view>

#include <hb.h>

#include "pdf/file/number_format.h"

namespace pricelist::pdf::text {

namespace {

// A tenth of a thousandth of the font size is far below a device pixel.
constexpr int pathDecimals = 1;

// Where the drawing callbacks write, and the scale from font units.
struct PathSink {
    std::string* out;
    double scale;
};

// A coordinate and a space; a whole number (most points of a font of
// 1000 units per em) without its ".0".
void appendCoordinate(std::string& out, double value)
{
    char text[maxFixedLength];
    std::string_view written(text, static_cast<std::size_t>(writeFixed(text, value, pathDecimals) - text));
    if (written.ends_with(".0")) {
        written.remove_suffix(2);
    }
    out.append(written);
    out.push_back(' ');
}

void appendPoint(const PathSink& sink, float x, float y)
{
    appendCoordinate(*sink.out, x * sink.scale);
    appendCoordinate(*sink.out, y * sink.scale);
}

void moveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*)
{
    const auto& sink = *static_cast<PathSink*>(data);
    appendPoint(sink, x, y);
    sink.out->append("m ");
}

void lineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*)
{
    const auto& sink = *static_cast<PathSink*>(data);
    appendPoint(sink, x, y);
    sink.out->append("l ");
}

void cubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x1, float y1, float x2, float y2, float x,
             float y, void*)
{
    const auto& sink = *static_cast<PathSink*>(data);
    appendPoint(sink, x1, y1);
    appendPoint(sink, x2, y2);
    appendPoint(sink, x, y);
    sink.out->append("c ");
}

// PDF has cubic curves only: a quadratic one is the cubic whose control
// points lie two thirds of the way from each end to its control point.
void quadraticTo(hb_draw_funcs_t* funcs, void* data, hb_draw_state_t* state, float cx, float cy, float x,
                 float y, void* user)
{
    constexpr float twoThirds = 2.0F / 3.0F;
    float x1 = state->current_x + twoThirds * (cx - state->current_x);
    float y1 = state->current_y + twoThirds * (cy - state->current_y);
    float x2 = x + twoThirds * (cx - x);
    float y2 = y + twoThirds * (cy - y);
    cubicTo(funcs, data, state, x1, y1, x2, y2, x, y, user);
}

void closePath(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*)
{
    static_cast<PathSink*>(data)->out->append("h ");
}

}  // namespace

GlyphOutlines::GlyphOutlines() : m_chain(FontChain::instance()), m_funcs(hb_draw_funcs_create())
{
    hb_draw_funcs_set_move_to_func(m_funcs, moveTo, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(m_funcs, lineTo, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(m_funcs, quadraticTo, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(m_funcs, cubicTo, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(m_funcs, closePath, nullptr, nullptr);
    hb_draw_funcs_make_immutable(m_funcs);
}

GlyphOutlines::~GlyphOutlines()
{
    hb_draw_funcs_destroy(m_funcs);
}

std::string_view GlyphOutlines::path(FontId face, std::uint32_t glyph)
{
    std::uint64_t key = (static_cast<std::uint64_t>(face) << 32) | glyph;
    auto [known, added] = m_paths.try_emplace(key);
    if (!added) {
        return known->second;
    }
    // The chain's fonts are scaled to their units per em.
    PathSink sink{&known->second, 1000.0 / m_chain.unitsPerEm(face)};
    hb_font_t* font = m_chain.font(face);
#if HB_VERSION_ATLEAST(7, 0, 0)
    hb_font_draw_glyph(font, glyph, m_funcs, &sink);
#else
    hb_font_get_glyph_shape(font, glyph, m_funcs, &sink);
#endif
    return known->second;
}

}  // namespace pricelist::pdf::text
