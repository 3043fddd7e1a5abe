#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace pricelist::pdf {

// A stroked rectangle or line in points, kept as numbers until written so
// that runs of strokes compare without formatting them.
struct Stroke {
    enum class Shape { Rectangle, Line };
    Shape shape = Shape::Rectangle;
    // A rectangle's corner, or a line's first end.
    double x = 0;
    double y = 0;
    // A rectangle's width and height, or a line's second end.
    double x2OrWidth = 0;
    double y2OrHeight = 0;

    bool operator==(const Stroke&) const = default;
};

using StrokeRun = std::vector<Stroke>;

// Runs of strokes that recur from page to page, such as the frames of a long
// table's full pages, kept once in the file as form XObjects and drawn from
// there by name. A form draws with the graphics state in force where it is
// placed, as the strokes written out in its place would, so the page looks
// the same to the last pixel; only the file no longer holds, builds and
// compresses the same operators on every page.
class StrokeForms {
public:
    // Shorter runs cost less written out than a form of their own.
    static constexpr std::size_t minimumRun = 32;

    // The form to draw `run` by, /X1 being 1: the form of an earlier run
    // with the same strokes, or a new one when the run was seen once
    // before. 0 when the run is to be written out in place: the first time
    // it is seen, when it is shorter than minimumRun, or when the memory
    // kept for comparing runs is used up.
    int formFor(std::span<const Stroke> run);

    // The forms' strokes, for /X1, /X2, ...
    const std::vector<StrokeRun>& forms() const { return m_forms; }

private:
    bool keep(std::span<const Stroke> run);

    std::vector<StrokeRun> m_forms;
    // The latest runs seen once, the oldest first.
    std::vector<StrokeRun> m_seen;
    std::size_t m_keptStrokes = 0;
};

}  // namespace pricelist::pdf
