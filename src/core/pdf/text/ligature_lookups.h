#pragma once

struct hb_face_t;
struct hb_set_t;

namespace pricelist::pdf::text {

// A ligature lookup sets off only where its first glyph is followed by the
// rest of a ligature: text that holds none of those other glyphs passes
// through it unchanged, even where it holds first glyphs.
//
// When the GSUB lookup `lookupIndex` of `face` holds ligatures alone (of any
// subtables, through extensions too), each of two glyphs or more, adds every
// glyph after the first of each ligature to `components` and returns true.
// Otherwise, and for a table it cannot read, adds nothing and returns false.
bool collectLigatureComponents(hb_face_t* face, unsigned lookupIndex, hb_set_t* components);

}  // namespace pricelist::pdf::text
