// Rectangles and the simple regions that invalid areas and paint clipping are made of.
#include "platform/core.h"

#include <algorithm>

namespace {

// Past this many pieces a region becomes its bounding box: painting a little more is
// harmless, an ever-growing list is not.
constexpr std::size_t MAX_REGION_PIECES = 64;

}  // namespace

bool RectEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECT RectIntersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (RectEmpty(r)) return RECT{0, 0, 0, 0};
    return r;
}

bool RectContains(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

void Region::Add(const RECT& r) {
    if (RectEmpty(r)) return;
    for (const RECT& piece : rects) {
        if (RectContains(piece, r)) return;
    }
    rects.erase(std::remove_if(rects.begin(), rects.end(),
                               [&](const RECT& piece) { return RectContains(r, piece); }),
                rects.end());
    rects.push_back(r);
    if (rects.size() > MAX_REGION_PIECES) {
        RECT box = Bounds();
        rects.assign(1, box);
    }
}

RECT Region::Bounds() const {
    if (rects.empty()) return RECT{0, 0, 0, 0};
    RECT box = rects.front();
    for (const RECT& piece : rects) {
        box.left = std::min(box.left, piece.left);
        box.top = std::min(box.top, piece.top);
        box.right = std::max(box.right, piece.right);
        box.bottom = std::max(box.bottom, piece.bottom);
    }
    return box;
}

void Region::IntersectWith(const RECT& r) {
    std::vector<RECT> kept;
    for (const RECT& piece : rects) {
        RECT cut = RectIntersect(piece, r);
        if (!RectEmpty(cut)) kept.push_back(cut);
    }
    rects.swap(kept);
}
