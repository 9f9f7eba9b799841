// Where the floating windows stand (the toolbar, the swing-o-meter), which lie above every
// other window of the program: each at its own place (the toolbar at the bottom right of the
// work area, another where it first stood, either where the user last put it) while that hides
// no control, title bar or floating window of the program's, else at the nearest place inside
// the work area that hides none, and off the drawings where it can (but for the place the user
// chose, which may lie over a drawing). They are placed again whenever a window of the program
// appears, goes, moves, changes size or is maximised, and whenever the work area changes; a
// floating window the user moves is placed once the user has let it go. Each window's own
// place, and whose its moves were, is its FloatingPlacement; the search is clear_place.cpp's.

#include "platform/internal/floating_place_p.h"

#include "platform/internal/clear_place_p.h"

#include "platform/controls.h"
#include "platform/internal/control_p.h"
#include "platform/internal/runtime_p.h"
#include "platform/internal/window_p.h"
#include "platform/internal/work_area_p.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <set>

namespace platform::detail {

void FloatingPlacement::keepToBottomRight()
{
    mAtBottomRight = true;
    mUserPlace.reset();
}

std::optional<Point> FloatingPlacement::ownPlace(const Rect& area, const Rect& frame, bool framed)
{
    if (mUserPlace)
        return mUserPlace;
    if (mAtBottomRight)
        return Point{std::max(area.left, area.left + area.width - frame.width),
                     std::max(area.top, area.top + area.height - frame.height)};
    if (!mHome) {
        if (!framed)
            return std::nullopt;
        mHome = Point{frame.left, frame.top};
    }
    return mHome;
}

void FloatingPlacement::placedAt(Point place)
{
    mPlacedAt = place;
}

bool FloatingPlacement::noteMove(Point at, bool framed)
{
    if (!mPlacedAt)
        return false;
    if (at == *mPlacedAt) {
        if (framed)
            mSettled = true;
        return false;
    }
    if (!mSettled)
        return false;
    mUserPlace = at;
    mPlacedAt = at;
    return true;
}

namespace {

Rect rectOf(const QRect& r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

Point pointOf(const QPoint& p)
{
    return {p.x(), p.y()};
}

bool isMinimised(const QWidget* w)
{
    return (w->windowState() & Qt::WindowMinimized) != 0;
}

QRect onScreen(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// A canvas that grows with its window on every side is the window's drawing: the tool window
// keeps off it where it can, and lies over it rather than over a control where it must (a
// maximised window leaves it no other room).
bool isDrawingArea(const ControlImpl& c)
{
    return (c.locks & LockAll) == LockAll && dynamic_cast<Canvas*>(c.owner) != nullptr;
}

// What the floating window must not hide, in every shown top-level window of the program but
// itself: the controls and menu bars of the program's own windows, and the whole of every other
// (a dialog is all controls); and the drawings, which it had better not hide.
Obstacles gatherObstacles(const QWidget* self)
{
    Obstacles found;
    std::vector<Rect>& controls = found.controls;
    std::vector<Rect>& drawings = found.drawings;
    std::set<const QWidget*> ownWindows;
    for (Window* w : windowsByActivation()) {
        WindowImpl& d = w->impl();
        if (d.closed)
            continue;
        ownWindows.insert(d.widget);
        if (d.widget == self || !d.widget->isVisible() || isMinimised(d.widget))
            continue;
        // Another floating window is all controls.
        if (d.kind == WindowKind::Floating) {
            controls.push_back(rectOf(d.widget->frameGeometry()));
            continue;
        }
        // The title bar that the window manager draws, with its buttons.
        const QRect frame = d.widget->frameGeometry();
        const QRect inside = d.widget->geometry();
        if (inside.top() > frame.top())
            controls.push_back(
                {frame.left(), frame.top(), frame.width(), inside.top() - frame.top()});
        if (d.qMenuBar && d.qMenuBar->isVisible())
            controls.push_back(rectOf(onScreen(d.qMenuBar)));
        for (const auto& control : d.controls) {
            const ControlImpl& c = control->impl();
            if (c.widget && c.widget->isVisible())
                (isDrawingArea(c) ? drawings : controls).push_back(rectOf(onScreen(c.widget)));
        }
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == self || ownWindows.count(top) || !top->isVisible() || isMinimised(top) ||
            top->windowType() == Qt::ToolTip || top->windowType() == Qt::Popup)
            continue;
        controls.push_back(rectOf(top->frameGeometry()));
    }
    return found;
}

bool gPlacementPending = false;

// A floating window that the user is moving is placed once the moves have stopped for this
// long, so that the placement never pulls it from under the pointer.
QTimer* userMoveSettle()
{
    static QPointer<QTimer> timer;
    if (!timer && qApp) {
        timer = new QTimer(qApp);
        timer->setSingleShot(true);
        timer->setInterval(kUserMoveSettleMilliseconds);
        QObject::connect(timer, &QTimer::timeout, qApp, [] { placeFloatingWindowsSoon(); });
    }
    return timer;
}

// Tells a floating window's moves apart: those the placement made, and the user's. Returns
// whether the move was the user's.
bool noteMove(QWidget* w)
{
    for (Window* window : windowsByActivation()) {
        WindowImpl& d = window->impl();
        if (d.widget == w && d.kind == WindowKind::Floating)
            return d.floating.noteMove(pointOf(w->pos()), isFramed(w) && w->isVisible());
    }
    return false;
}

class PlacementWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow())
            return false;
        // A window asked to be fitted into the work area once its frame is known.
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) {
            for (Window* window : windowsByActivation())
                if (window->impl().widget == w)
                    fitOnceFramed(window->impl());
        }
        switch (event->type()) {
        case QEvent::Move:
            if (noteMove(w)) {
                if (QTimer* settle = userMoveSettle())
                    settle->start();
                break;
            }
            [[fallthrough]];
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            placeFloatingWindowsSoon();
            break;
        default:
            break;
        }
        return false;
    }
};

bool isShown(const WindowImpl& d)
{
    return !d.closed && d.widget->isVisible() && !isMinimised(d.widget);
}

void placeWindows()
{
    // A floating window still being moved by the user is placed once it is let go.
    if (QTimer* settle = userMoveSettle(); settle && settle->isActive())
        return;
    for (Window* w : windowsByActivation()) {
        WindowImpl& d = w->impl();
        if (d.kind == WindowKind::Floating && isShown(d))
            d.placeClear();
    }
}

} // namespace

void watchPlacement()
{
    static PlacementWatch* watch = nullptr;
    if (watch || !qApp)
        return;
    watch = new PlacementWatch;
    watch->setParent(qApp);
    qApp->installEventFilter(watch);
    // A panel that comes or goes changes the work area.
    for (QScreen* screen : QGuiApplication::screens())
        QObject::connect(screen, &QScreen::availableGeometryChanged, watch,
                         [] { workAreaChanged(); });
}

void placeFloatingWindowsSoon()
{
    if (gPlacementPending || !qApp)
        return;
    gPlacementPending = true;
    QTimer::singleShot(0, qApp, [] {
        gPlacementPending = false;
        placeWindows();
    });
}

void WindowImpl::placeClear()
{
    if (kind != WindowKind::Floating)
        return;
    const Rect area = rectOf(workArea());
    const Rect frame = rectOf(widget->frameGeometry());
    const std::optional<Point> own = floating.ownPlace(area, frame, isFramed(widget));
    if (!own)
        return;
    // Where the user put it, it may lie over a drawing: the user chose that.
    const Point place = clearPlace(area, frame.width, frame.height, *own, gatherObstacles(widget),
                                   floating.isUserPlaced());
    floating.placedAt(place);
    if (pointOf(widget->pos()) != place) {
        widget->move(place.x, place.y);
        return;
    }
    // It stands where it was put already (where the window manager first framed it, say): no
    // move of the placement's is to come, and once it stands there framed the next move is
    // the user's.
    floating.noteMove(place, isFramed(widget) && widget->isVisible());
}

} // namespace platform::detail
