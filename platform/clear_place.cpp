// The search for a clear place: the window may stand at the ends of the area and against either
// side of every obstacle, and level with where it wants to be; of those places the one that
// hides the least, nearest where it wants to be, wins.

#include "platform/internal/clear_place_p.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace platform::detail {

namespace {

int64_t overlap(const Rect& a, const Rect& b)
{
    const int64_t w = std::min<int64_t>(int64_t{a.left} + a.width, int64_t{b.left} + b.width) -
                      std::max(a.left, b.left);
    const int64_t h = std::min<int64_t>(int64_t{a.top} + a.height, int64_t{b.top} + b.height) -
                      std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

int64_t overlapWithAll(const Rect& place, const std::vector<Rect>& rects)
{
    int64_t sum = 0;
    for (const Rect& r : rects)
        sum += overlap(place, r);
    return sum;
}

// Where the window may stand along one axis: the ends of the area, and against either side of
// every rectangle, kept inside the area; and `level`, where it wants to be.
std::vector<int32_t> stops(int32_t low, int32_t high, int32_t size, int32_t level,
                           const std::vector<Rect>& rects, bool x)
{
    std::set<int32_t> at{low, high - size, level};
    for (const Rect& r : rects) {
        const int32_t start = x ? r.left : r.top;
        const int32_t end = start + (x ? r.width : r.height);
        at.insert(start - size);
        at.insert(end);
    }
    std::vector<int32_t> kept;
    for (int32_t v : at)
        if (v >= low && v <= std::max(low, high - size))
            kept.push_back(v);
    return kept;
}

} // namespace

Point clearPlace(const Rect& area, int32_t width, int32_t height, Point wanted,
                 const Obstacles& obstacles, bool drawingsAllowed)
{
    const int32_t right = area.left + area.width;
    const int32_t bottom = area.top + area.height;
    const Point preferred{std::clamp(wanted.x, area.left, std::max(area.left, right - width)),
                          std::clamp(wanted.y, area.top, std::max(area.top, bottom - height))};
    // The drawings the window may lie over weigh nothing, and are no edge to stop at either:
    // the nearest place clear of the controls may lie over one.
    static const std::vector<Rect> none;
    const std::vector<Rect>& drawings = drawingsAllowed ? none : obstacles.drawings;
    std::vector<Rect> edges = obstacles.controls;
    edges.insert(edges.end(), drawings.begin(), drawings.end());
    const std::vector<int32_t> xs = stops(area.left, right, width, preferred.x, edges, true);
    const std::vector<int32_t> ys = stops(area.top, bottom, height, preferred.y, edges, false);

    // Least of the controls hidden, then least of the drawings, then the nearest.
    struct Cost {
        int64_t controls, drawings, distance;
        bool operator<(const Cost& o) const
        {
            return std::tie(controls, drawings, distance) <
                   std::tie(o.controls, o.drawings, o.distance);
        }
    };
    const auto costAt = [&](Point at) {
        const Rect place{at.x, at.y, width, height};
        const int64_t dx = at.x - preferred.x;
        const int64_t dy = at.y - preferred.y;
        return Cost{overlapWithAll(place, obstacles.controls), overlapWithAll(place, drawings),
                    dx * dx + dy * dy};
    };
    Point best = preferred;
    Cost bestCost = costAt(preferred);
    if (bestCost.controls == 0 && bestCost.drawings == 0)
        return preferred;
    for (int32_t x : xs) {
        for (int32_t y : ys) {
            const Cost cost = costAt({x, y});
            if (cost < bestCost) {
                bestCost = cost;
                best = {x, y};
            }
        }
    }
    return best;
}

} // namespace platform::detail
