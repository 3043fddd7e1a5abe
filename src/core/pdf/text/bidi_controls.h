#pragma once

#include <vector>

#include <fribidi.h>

namespace pricelist::pdf::text {

// The deepest nesting of isolates a line keeps: each raises the level by one
// or two, and FriBidi 1.0.8 reads freed memory when a line goes past its 125
// levels, so they stay well below.
constexpr int maxIsolateDepth = 60;
static_assert(1 + 2 * maxIsolateDepth <= FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL);

// Makes the bidi types of one line safe for FriBidi, which reads freed memory
// on long unbalanced mixes of explicit controls (such marks arrive with text
// copied from web pages). The embeddings and overrides (LRE, RLE, LRO, RLO,
// PDF) become boundary neutrals, as if they were not there; an isolate (LRI,
// RLI, FSI) is kept only with its own PDI and within `maxIsolateDepth`, and
// an isolate or PDI without its partner becomes a boundary neutral too. The
// types stay one per character, so positions in the line do not move, and
// the controls draw nothing either way.
void neutraliseUnsafeControls(std::vector<FriBidiCharType>& types);

// Whether `types` hold what FriBidi is given safely: no embedding or
// override, and isolates that each close within the paragraph, nested at
// most `maxIsolateDepth` deep.
bool safeForFriBidi(const std::vector<FriBidiCharType>& types);

}  // namespace pricelist::pdf::text
