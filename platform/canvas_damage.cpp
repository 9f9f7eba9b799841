// What differs between two drawings of a canvas. The pixels that a change touches are counted
// in cells 16 pixels square, generously: an operation marks every cell it may set a pixel of,
// a line with the pen that hangs right and below each of its points.

#include "platform/internal/canvas_damage_p.h"

#include "platform/internal/canvas_bands_p.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace platform::detail {

namespace {

// A change goes to the screen as at most this many rectangles: each is sent by itself.
constexpr int kMostChangedRects = 32;
// The cells, this many pixels square, by which the pixels a change touches are counted.
constexpr int kCell = 16;

// The cells of a canvas, kCell pixels square, that a change of its drawing touches.
class ChangedCells {
public:
    explicit ChangedCells(QSize size)
        : mColumns((size.width() + kCell - 1) / kCell), mRows((size.height() + kCell - 1) / kCell),
          mCells(static_cast<size_t>(std::max(mColumns, 0)) *
                 static_cast<size_t>(std::max(mRows, 0)))
    {
    }

    // Every pixel that the operation may touch.
    void add(const DrawingOperation& op)
    {
        visit(op, [](unsigned char& cell) {
            cell = 1;
            return false;
        });
    }

    void addRect(const QRect& r)
    {
        visitRect(r, [](unsigned char& cell) {
            cell = 1;
            return false;
        });
    }

    // Calls `f` with each cell that the operation may touch until it returns true; returns
    // whether it did.
    template <class F> bool visit(const DrawingOperation& op, F&& f)
    {
        if (op.line)
            return visitLine(*op.line, f);
        if (op.bounds.isEmpty())
            return visitRect(QRect(0, op.top, mColumns * kCell, op.bottom - op.top), f);
        return visitRect(op.bounds, f);
    }

    template <class F> bool visitRect(const QRect& r, F&& f)
    {
        if (r.isEmpty() || r.right() < 0 || r.bottom() < 0)
            return false;
        const int left = std::max(0, r.left() / kCell);
        const int right = std::min(mColumns - 1, r.right() / kCell);
        const int top = std::max(0, r.top() / kCell);
        const int bottom = std::min(mRows - 1, r.bottom() / kCell);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (f(mCells[static_cast<size_t>(y) * static_cast<size_t>(mColumns) +
                             static_cast<size_t>(x)]))
                    return true;
        return false;
    }

    // The cells near a line: the pen that hangs right and below each point of it, at points
    // no further apart than a cell, widened by half that step and a margin for the toolkit's
    // rounding, covers every pixel that the line sets.
    template <class F> bool visitLine(const std::array<int32_t, 6>& l, F&& f)
    {
        double x1 = l[0], y1 = l[1], x2 = l[2], y2 = l[3];
        const int pw = std::max(1, l[4]);
        const int ph = std::max(1, l[5]);
        // Only what lies about the canvas: the line cut to it, with room for the pen.
        const double m = 4 + std::max(pw, ph);
        if (!clipLine(x1, y1, x2, y2, -m - pw, -m - ph, mColumns * kCell + m, mRows * kCell + m))
            return false;
        const double length = std::hypot(x2 - x1, y2 - y1);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / (kCell / 2.0))));
        const double half = length / steps / 2 + 3;
        for (int i = 0; i <= steps; ++i) {
            const double x = x1 + (x2 - x1) * i / steps;
            const double y = y1 + (y2 - y1) * i / steps;
            const int left = static_cast<int>(std::floor(x - half));
            const int top = static_cast<int>(std::floor(y - half));
            if (visitRect(
                    QRect(QPoint(left, top), QPoint(static_cast<int>(std::ceil(x + pw + half)),
                                                    static_cast<int>(std::ceil(y + ph + half)))),
                    f))
                return true;
        }
        return false;
    }

    // The touched cells as a region of at most `most` rectangles: the touched blocks of
    // cells, as small as that allows (at worst the rectangle about them all).
    QRegion region(const QRect& canvas, int most) const
    {
        QRegion r;
        for (int block = 1; block <= 16; block *= 2) {
            r = blocks(block);
            if (r.rectCount() <= most)
                return r & canvas;
        }
        return QRegion(r.boundingRect()) & canvas;
    }

private:
    bool cell(int x, int y) const
    {
        return mCells[static_cast<size_t>(y) * static_cast<size_t>(mColumns) +
                      static_cast<size_t>(x)] != 0;
    }

    // Whether any cell of the square block of `size` cells at block (x, y) is touched.
    bool blockTouched(int x, int y, int size) const
    {
        for (int cy = y * size; cy < std::min(mRows, (y + 1) * size); ++cy)
            for (int cx = x * size; cx < std::min(mColumns, (x + 1) * size); ++cx)
                if (cell(cx, cy))
                    return true;
        return false;
    }

    // The touched blocks of `size` cells square as a region: the runs of each row of blocks,
    // a run that is short of the next by a block or two joined to it, and the rows of one run
    // alike merged.
    QRegion blocks(int size) const
    {
        const int columns = (mColumns + size - 1) / size;
        const int rows = (mRows + size - 1) / size;
        const int side = size * kCell;
        std::vector<char> touched(static_cast<size_t>(columns) * static_cast<size_t>(rows));
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                touched[static_cast<size_t>(y) * static_cast<size_t>(columns) +
                        static_cast<size_t>(x)] = blockTouched(x, y, size) ? 1 : 0;
        const auto at = [&](int x, int y) {
            return x < columns && touched[static_cast<size_t>(y) * static_cast<size_t>(columns) +
                                          static_cast<size_t>(x)] != 0;
        };
        std::vector<QRect> rects;
        std::vector<QRect> previous;
        for (int y = 0; y < rows; ++y) {
            std::vector<QRect> runs;
            for (int x = 0; x < columns; ++x) {
                if (!at(x, y))
                    continue;
                int end = x;
                while (at(end + 1, y) || at(end + 2, y) || at(end + 3, y))
                    ++end;
                runs.emplace_back(x * side, y * side, (end - x + 1) * side, side);
                x = end;
            }
            // A row whose runs are those of the row above lengthens its rectangles.
            const bool same = !runs.empty() && runs.size() == previous.size() &&
                              std::equal(runs.begin(), runs.end(), previous.begin(),
                                         [](const QRect& a, const QRect& b) {
                                             return a.left() == b.left() && a.right() == b.right();
                                         });
            if (same) {
                for (size_t i = 0; i < runs.size(); ++i)
                    rects[rects.size() - runs.size() + i].setBottom(runs[i].bottom());
            } else {
                rects.insert(rects.end(), runs.begin(), runs.end());
            }
            previous = std::move(runs);
        }
        QRegion r;
        r.setRects(rects.data(), static_cast<int>(rects.size()));
        return r;
    }

    int mColumns;
    int mRows;
    std::vector<unsigned char> mCells;
};

using Operations = std::span<const DrawingOperation>;

// Adds what differs between two drawings, operation by operation in their order: the pixels
// that any operation of either may touch that has no like at the same place of the other.
// Elsewhere both draw the same operations in the same order, so that they show the same
// pixels.
void addChanges(ChangedCells& cells, Operations before, Operations after)
{
    size_t head = 0;
    while (head < before.size() && head < after.size() && sameOperation(before[head], after[head]))
        ++head;
    if (head == before.size() && head == after.size())
        return;
    size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           sameOperation(before[before.size() - 1 - tail], after[after.size() - 1 - tail]))
        ++tail;
    const size_t oldEnd = before.size() - tail;
    const size_t newEnd = after.size() - tail;
    if (oldEnd - head == newEnd - head) {
        for (size_t i = head; i < oldEnd; ++i)
            if (!sameOperation(before[i], after[i])) {
                cells.add(before[i]);
                cells.add(after[i]);
            }
    } else {
        for (size_t i = head; i < oldEnd; ++i)
            cells.add(before[i]);
        for (size_t i = head; i < newEnd; ++i)
            cells.add(after[i]);
    }
}

} // namespace

QRegion changedArea(const std::vector<DrawingOperation>& before,
                    const std::vector<DrawingOperation>& after, QSize size)
{
    ChangedCells cells(size);
    addChanges(cells, before, after);
    return cells.region(QRect(QPoint(0, 0), size), kMostChangedRects);
}

QRegion changedArea(const std::vector<DrawingOperation>& before, const KeptRun& beforeUse,
                    const std::vector<DrawingOperation>& after, const KeptRun& afterUse, QSize size)
{
    ChangedCells cells(size);
    const Operations b(before), a(after);
    addChanges(cells, b.first(beforeUse.run.begin), a.first(afterUse.run.begin));
    addChanges(cells, b.subspan(beforeUse.run.end), a.subspan(afterUse.run.end));
    const auto others = [](const std::vector<DrawingOperation>& operations, const KeptRun& use) {
        std::vector<const DrawingOperation*> list;
        for (size_t i = use.run.begin; i < use.run.end; ++i)
            if (!use.kept[i - use.run.begin])
                list.push_back(&operations[i]);
        std::sort(
            list.begin(), list.end(),
            [](const DrawingOperation* x, const DrawingOperation* y) { return x->key < y->key; });
        return list;
    };
    const std::vector<const DrawingOperation*> was = others(before, beforeUse);
    const std::vector<const DrawingOperation*> is = others(after, afterUse);
    size_t i = 0, j = 0;
    while (i < was.size() || j < is.size()) {
        if (j == is.size() || (i < was.size() && was[i]->key < is[j]->key)) {
            cells.add(*was[i++]);
        } else if (i == was.size() || is[j]->key < was[i]->key) {
            cells.add(*is[j++]);
        } else if (!sameOperation(*was[i], *is[j])) {
            cells.add(*was[i++]);
            cells.add(*is[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    return cells.region(QRect(QPoint(0, 0), size), kMostChangedRects);
}

} // namespace platform::detail
