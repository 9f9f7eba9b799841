// The canvas control. Its widget turns the toolkit's paint, mouse and key events into the
// program's, so that handlers never see a toolkit event, and paints through Graphics: the
// drawing is kept as its operations (canvas_recording), a repaint paints what changed
// (canvas_damage), a large area in bands (canvas_bands), and while the button is held the lines
// the press will likely not change are kept on a layer (canvas_layer).

#include "platform/controls.h"

#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/internal/canvas_bands_p.h"
#include "platform/internal/canvas_damage_p.h"
#include "platform/internal/canvas_layer_p.h"
#include "platform/internal/canvas_p.h"
#include "platform/internal/canvas_recording_p.h"
#include "platform/internal/control_p.h"
#include "platform/internal/modal_p.h"
#include "platform/internal/qt_util.h"
#include "platform/internal/runtime_p.h"
#include "platform/internal/services_p.h"
#include "platform/internal/window_p.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <optional>
#include <utility>
#include <vector>

namespace platform::detail {

namespace {

unsigned long gPaints = 0;

} // namespace

QEvent::Type canvasDrawEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

unsigned long latestPaint()
{
    return gPaints;
}

unsigned long startPaint()
{
    return ++gPaints;
}

} // namespace platform::detail

namespace platform {

using detail::ss;
using detail::widgetOf;

namespace {

// The key as the program sees it: the typed text, or the key's name.
std::string keyText(const QKeyEvent* event)
{
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return ss(text);
    return ss(QKeySequence(event->key()).toString(QKeySequence::PortableText));
}

// The canvas's widget: paints through Graphics and turns the mouse into the program's press,
// drag and release.
//
// A canvas that erases keeps its last drawing, as its operations, between paints. A repaint
// that the program asks for runs the program's paint a little later, keeping its operations,
// and repaints only where they differ from those kept: elsewhere the toolkit's picture of the
// window already shows what a repaint would draw, and only what changed goes to the screen.
// A paint that the toolkit asks for on its own draws the kept operations again.
class CanvasWidget : public QWidget, public detail::RepaintingWidget {
public:
    explicit CanvasWidget(Canvas& canvas, QWidget* parent) : QWidget(parent), mCanvas(canvas)
    {
        setFocusPolicy(Qt::NoFocus);
        // The canvas covers its whole area itself, so the toolkit paints nothing beneath it.
        setAttribute(Qt::WA_OpaquePaintEvent);
        keptLayer = &mLayer;
    }

    bool eraseBackground = true;

    void askRepaint() override
    {
        if (!eraseBackground) {
            update();
            return;
        }
        mDrawingDue = true;
        if (mDrawPosted)
            return;
        mDrawPosted = true;
        QCoreApplication::postEvent(this, new QEvent(drawEventType()));
    }

    void repaintNow() override
    {
        if (!eraseBackground || !mDrawingKept) {
            repaint();
            return;
        }
        const QRegion changed = drawAgain();
        if (!changed.isEmpty())
            repaint(changed);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != drawEventType())
            return QWidget::event(event);
        mDrawPosted = false;
        // A hidden canvas draws when it is shown.
        if (mDrawingDue && isVisible()) {
            const QRegion changed = drawAgain();
            if (!changed.isEmpty())
                update(changed);
        }
        return true;
    }

    void showEvent(QShowEvent* event) override
    {
        // What changed while the canvas was hidden shows through a drawing of its own.
        mDrawingDue = true;
        QWidget::showEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        QRegion area = event->region();
        if (!eraseBackground) {
            // A canvas that does not erase starts from its last picture: it draws each time.
            mDrawingKept = false;
            mDrawingLayer.reset();
            mLayer.drop();
            mDrawing = record();
        } else if (mDrawingDue || !mDrawingKept || mDrawingSize != size()) {
            // What the drawing changes beyond this paint's area is painted next.
            const QRegion rest = drawAgain() - area;
            if (!rest.isEmpty())
                update(rest);
        }
        // The bands draw after the program's paint has returned: what they throw is reported
        // as what the paint throws.
        const detail::LayerUse* layer = mDrawingLayer ? &*mDrawingLayer : nullptr;
        int threads = 0;
        runGuarded([&] { threads = detail::paintDrawing(painter, size(), area, mDrawing, layer); });
        detail::services().painted(mCanvas, threads, layer ? layer->layer->keys.size() : 0);
        // Once the gesture is over, its layer is let go when its change is painted.
        if (!mLayer.isHeld())
            mDrawingLayer.reset();
    }

private:
    static QEvent::Type drawEventType() { return detail::canvasDrawEvent(); }

    // Runs the program's paint, keeping its operations.
    std::vector<detail::DrawingOperation> record()
    {
        mCanvas.impl().paintedAt = detail::startPaint();
        Canvas* canvas = &mCanvas;
        std::vector<detail::DrawingOperation> drawing;
        runGuarded([&] {
            drawing = detail::recordDrawing(size(), eraseBackground, [canvas](Graphics& g) {
                if (canvas->onPaint)
                    runGuarded([canvas, &g] { canvas->onPaint(g); });
            });
        });
        return drawing;
    }

    // Draws the canvas again as its operations; returns where they differ from those kept.
    //
    // While the button is held, the lines that the press will likely not change are drawn on a
    // layer; once it is drawn, a drawing that still has all of them takes their pixels from it,
    // and a change draws them no more. A layer not drawn by the release's drawing is not
    // waited for: that drawing draws every line, and the layer stops.
    QRegion drawAgain()
    {
        mDrawingDue = false;
        std::vector<detail::DrawingOperation> drawing = record();
        std::optional<detail::LayerUse> use;
        QRegion changed(rect());
        if (mDrawingKept && mDrawingSize == size()) {
            use = mLayer.use(drawing, size());
            std::optional<detail::LayerUse> kept;
            if (use)
                kept = mDrawingLayer && mDrawingLayer->layer == use->layer
                           ? std::move(mDrawingLayer)
                           : detail::layerUse(use->layer, mDrawing);
            changed = use && kept ? detail::changedArea(mDrawing, *kept, drawing, *use, size())
                                  : detail::changedArea(mDrawing, drawing, size());
        }
        if (!mLayer.isHeld())
            mLayer.drop();
        mDrawingLayer = std::move(use);
        mDrawing = std::move(drawing);
        mDrawingSize = size();
        mDrawingKept = true;
        // What is painted goes to the screen. Drawn from a layer, the changed area itself:
        // each of its rectangles is sent by itself, and the rest of the rectangle about them
        // shows what it showed. Otherwise its pieces or the rectangle about them: a long line
        // through an area of many rectangles costs more than through the rectangle.
        if (mDrawingLayer)
            return changed;
        QRegion shown;
        for (const QRect& piece : detail::piecesToPaint(changed))
            shown += piece;
        return shown;
    }

    Canvas& mCanvas;
    bool mTracking = false;
    Qt::MouseButton mButton = Qt::LeftButton;
    // The operations of the last drawing, and the size they were drawn at.
    std::vector<detail::DrawingOperation> mDrawing;
    // The layer of kept lines of the press that holds the button, drawn on the layers' threads.
    detail::CanvasLayer mLayer;
    // How the last drawing takes pixels from a layer, when it does.
    std::optional<detail::LayerUse> mDrawingLayer;
    QSize mDrawingSize;
    bool mDrawingKept = false;
    // A repaint was asked for since the last drawing; its drawing is posted.
    bool mDrawingDue = false;
    bool mDrawPosted = false;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
            event->ignore();
            return;
        }
        if (focusPolicy() != Qt::NoFocus)
            setFocus(Qt::MouseFocusReason);
        const MouseEvent press{static_cast<int32_t>(event->position().x()),
                               static_cast<int32_t>(event->position().y()),
                               event->button() == Qt::RightButton};
        mTracking = false;
        if (!mCanvas.onMouseDown)
            return;
        const unsigned long modalsBefore = detail::modalRunCount();
        Canvas* canvas = &mCanvas;
        const bool wantsDrag =
            runGuardedResult([canvas, press] { return canvas->onMouseDown(press); });
        // A press that ran a dialog or a menu has lost its button to it: the gesture ends here.
        if (!wantsDrag || detail::modalRunCount() != modalsBefore || detail::terminating())
            return;
        mTracking = true;
        mButton = event->button();
        // While the button is held, the lines that the press will likely not change are kept
        // on a layer, from the drawing that the canvas shows.
        if (eraseBackground && mDrawingKept && !mDrawingDue && mDrawingSize == size())
            mLayer.press(mDrawing, size(), event->position().toPoint());
        if (mCanvas.onMouseDrag)
            runGuarded([canvas, press] {
                canvas->onMouseDrag(MouseEvent{press.x, press.y, false});
            });
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!mTracking || !mCanvas.onMouseDrag)
            return;
        const MouseEvent drag{static_cast<int32_t>(event->position().x()),
                              static_cast<int32_t>(event->position().y()), false};
        Canvas* canvas = &mCanvas;
        runGuarded([canvas, drag] { canvas->onMouseDrag(drag); });
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!mTracking || event->button() != mButton)
            return;
        mTracking = false;
        mLayer.release();
        if (!mCanvas.onMouseUp)
            return;
        const MouseEvent release{static_cast<int32_t>(event->position().x()),
                                 static_cast<int32_t>(event->position().y()),
                                 mButton == Qt::RightButton};
        Canvas* canvas = &mCanvas;
        runGuarded([canvas, release] { canvas->onMouseUp(release); });
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        bool handled = false;
        if (mCanvas.onKeyDown) {
            const std::string key = keyText(event);
            Canvas* canvas = &mCanvas;
            handled = runGuardedResult([canvas, key] { return canvas->onKeyDown(key); });
        }
        if (!handled)
            event->ignore(); // on to the window: Return presses its default button
    }

    void contextMenuEvent(QContextMenuEvent* event) override { event->accept(); }
};

} // namespace

Canvas::Canvas(const detail::ControlContext& context) : Control(context)
{
    d->attach(new CanvasWidget(*this, context.window->content));
}

void Canvas::setAcceptsFocus(bool accepts)
{
    d->widget->setFocusPolicy(accepts ? Qt::StrongFocus : Qt::NoFocus);
}

void Canvas::setEraseBackground(bool erase)
{
    widgetOf<CanvasWidget>(*this)->eraseBackground = erase;
}

} // namespace platform
