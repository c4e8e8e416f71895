// Link resolution and hint conversion: the operations themselves are members
// of HLINK and GLYPH_HINTS (model/glyph/hints.h) and live in glyph_links.cpp;
// this header adds the node tests they share with the hint tools.
#pragma once

#include <cstdint>

#include "model/glyph/hints.h"

struct NODE;

// The greatest distance, in font units, at which a node still counts as
// lying on a hint edge when a hint is made into a link.
inline constexpr int32_t LINK_EDGE_TOLERANCE = 3;

// 1 when the node's coordinate (y for direction 1, else x) equals the edge
// value in every master asked: all masterCount masters for master -1, else
// that master. Off-curve nodes of quadratic runs never lie on an edge: 0.
// edge holds one value per master.
int32_t NodeOnHintEdge(const NODE* node, const int32_t* edge, int32_t direction,
                       int32_t masterCount, int32_t master);

// The smallest absolute difference between the node's coordinate and the
// edge value over the masters asked, 100000 when none is asked; -1 for an
// off-curve node.
int32_t NodeDistanceToHintEdge(const NODE* node, const int32_t* edge, int32_t direction,
                               int32_t masterCount, int32_t master);

// Every scratch buffer of SHINTs holds this many (the most masters an
// outline has), preset to the default hint (0, 21), so that a link that
// does not resolve leaves the default in place.
inline constexpr int32_t kMaxLinkMasters = 16;

// Helpers shared by the link files.
namespace link_detail {
// Appends the hint (kMaxLinkMasters values) unless one with the same edges
// exists.
void AppendHintUnlessFound(GLYPH_HINTS& hints, int32_t direction, const SHINT* buffer);
// Appends the link unless the same link exists; the array is made when
// there is none.
void AppendLinkUnlessFound(GLYPH_HINTS& hints, int32_t direction, const HLINK& link);
// One hint of a hint array into a buffer of kMaxLinkMasters values.
void CopyHint(const EXARRAY<SHINT>& hints, int32_t index, SHINT* buffer);
}  // namespace link_detail
