// Every window of the program lies whole inside the work area, frame included: it opens no
// larger than the work area and inside it, and it is kept inside when the work area changes.
// A window the user moves is left where the user put it.

#include "platform/internal/work_area_p.h"

#include "platform/application.h"
#include "platform/internal/floating_place_p.h"
#include "platform/internal/runtime_p.h"
#include "platform/internal/window_p.h"
#include "platform/system.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMargins>

#include <algorithm>

namespace platform::detail {

namespace {

QMargins marginsOf(const QWidget* w)
{
    const QRect frame = w->frameGeometry();
    const QRect inside = w->geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
}

// The frame around the window: its own once it is framed; before, as thick as the thickest of
// the program's framed windows of its kind (a floating window's frame is the window manager's
// smaller one), or none while there is none.
QMargins frameMargins(const WindowImpl& d)
{
    if (isFramed(d.widget))
        return marginsOf(d.widget);
    const bool floating = d.kind == WindowKind::Floating;
    QMargins thickest;
    for (Window* w : windowsByActivation()) {
        const WindowImpl& o = w->impl();
        if (&o == &d || o.closed || !o.widget->isVisible() ||
            (o.kind == WindowKind::Floating) != floating || !isFramed(o.widget))
            continue;
        const QMargins m = marginsOf(o.widget);
        thickest = QMargins(std::max(thickest.left(), m.left()), std::max(thickest.top(), m.top()),
                            std::max(thickest.right(), m.right()),
                            std::max(thickest.bottom(), m.bottom()));
    }
    return thickest;
}

} // namespace

QRect workArea()
{
    return QRect(Screen::availableLeft(), Screen::availableTop(), Screen::availableWidth(),
                 Screen::availableHeight());
}

bool isFramed(const QWidget* w)
{
    static const bool headless = QGuiApplication::platformName() == QLatin1String("offscreen");
    return headless || w->frameGeometry() != w->geometry();
}

void fitIntoWorkArea(WindowImpl& d, bool move)
{
    if (d.closed)
        return;
    const QRect area = workArea();
    const QMargins m = frameMargins(d);
    const QSize room(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
    const QSize size = d.widget->size();
    const QSize fitted = size.boundedTo(room).expandedTo(QSize(1, 1));
    if (fitted != size) {
        if (d.resizable)
            d.widget->resize(fitted.expandedTo(d.widget->minimumSize()));
        else
            d.widget->setFixedSize(fitted);
        if (d.widget->layout())
            d.widget->layout()->activate();
        // A shown window's resizing tells the window itself; before the first show the
        // toolkit holds the resize back, and the window is told here.
        if (d.built && !d.widget->isVisible() && d.content->size() != d.lastSize) {
            d.lastSize = d.content->size();
            Window* o = d.owner;
            runGuarded([o] { o->Event_Resized(); });
        }
    }
    // A floating window's place is the floating placement's, which keeps it inside the work
    // area and tells its own moves from the user's.
    if (!move || d.kind == WindowKind::Floating)
        return;
    const QSize frame = d.widget->size().grownBy(m);
    const QPoint at = d.widget->pos();
    const QPoint inside(
        std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
        std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    if (inside != at)
        d.widget->move(inside);
}

bool fitOnceFramed(WindowImpl& d)
{
    if (!d.fitOnceFramed || d.closed || !d.widget->isVisible() || !isFramed(d.widget))
        return false;
    d.fitOnceFramed = false;
    fitIntoWorkArea(d, true);
    return true;
}

void workAreaChanged()
{
    for (Window* w : windowsByActivation()) {
        WindowImpl& d = w->impl();
        if (!d.closed && d.widget->isVisible() && !(d.widget->windowState() & Qt::WindowMaximized))
            fitIntoWorkArea(d, true);
    }
    placeFloatingWindowsSoon();
}

} // namespace platform::detail
