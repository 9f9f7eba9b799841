// The test seam's windows and input (windows.h): the program's windows worked as a person
// works them, through the toolkit's input path.

#include "platform/testing/windows.h"

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/internal/canvas_damage_p.h"
#include "platform/internal/canvas_layer_p.h"
#include "platform/internal/canvas_p.h"
#include "platform/internal/canvas_recording_p.h"
#include "platform/internal/control_p.h"
#include "platform/internal/floating_place_p.h"
#include "platform/internal/menu_p.h"
#include "platform/internal/picture_p.h"
#include "platform/internal/qt_util.h"
#include "platform/internal/runtime_p.h"
#include "platform/internal/window_p.h"
#include "platform/menu.h"
#include "platform/picture.h"
#include "platform/system.h"
#include "platform/testing/shown_image_p.h"
#include "platform/testing/test_services_p.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QImageReader>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

namespace platform::detail {

// Blocks until every job of the layer has all its workers done; the predicate is checked under the
// job's mutex, so a completion signalled before the wait is not missed.
void CanvasLayer::await()
{
    for (const std::unique_ptr<Job>& job : mJobs) {
        std::unique_lock lock(job->mutex);
        job->changed.wait(lock, [&] { return job->workersDone == job->workers; });
    }
}

} // namespace platform::detail

namespace platform::testing {

namespace {

Qt::KeyboardModifiers toQt(unsigned modifiers)
{
    Qt::KeyboardModifiers m;
    // Only the Command and Shift bits are mapped; any other modifier bit is dropped.
    if (modifiers & Command)
        m |= Qt::ControlModifier;
    if (modifiers & Shift)
        m |= Qt::ShiftModifier;
    return m;
}

Qt::MouseButton toQt(MouseButton b)
{
    // Every button other than Right is sent as the left button.
    return b == MouseButton::Right ? Qt::RightButton : Qt::LeftButton;
}

QWidget* widgetOf(Canvas& canvas)
{
    return canvas.impl().widget;
}

} // namespace

void processEvents()
{
    // Three rounds, so that events posted while handling one round are delivered by the next;
    // deferred deletions run last, once nothing queued still refers to them.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    detail::flushDeletions();
}

QImage shownImage(const QWidget* widget)
{
    return shownImage(widget, widget->rect());
}

QImage shownImage(const QWidget* widget, const QRect& area)
{
    // The pixels are grabbed from the top-level window at the widget's offset inside it, so they
    // are what the window put on the screen, not a fresh render of the widget.
    const QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, area.topLeft());
    const QPixmap shown =
        top->screen()->grabWindow(top->winId(), at.x(), at.y(), area.width(), area.height());
    return shown.toImage().convertToFormat(QImage::Format_RGB32);
}

void awaitLayers()
{
    for (Window* w : detail::windowsInCreationOrder()) {
        // Closed windows are skipped; only repainting widgets that keep a layer have anything to
        // wait for.
        if (w->impl().closed)
            continue;
        for (const auto& control : w->impl().controls)
            if (auto* repainting = dynamic_cast<detail::RepaintingWidget*>(control->impl().widget);
                repainting && repainting->keptLayer)
                repainting->keptLayer->await();
    }
}

void finishPaints()
{
    processEvents();
    // The layers that the paints started, so that the next change can use them.
    awaitLayers();
    for (Window* w : detail::windowsInCreationOrder()) {
        if (w->impl().closed)
            continue;
        for (const auto& control : w->impl().controls) {
            detail::ControlImpl& c = control->impl();
            // A control is repainted only when a repaint was asked and it has not painted since
            // the request and it is visible, so the second round of events finds no paint still
            // pending.
            if (c.repaintAsked && c.paintedAt <= c.askedAt && c.widget->isVisible())
                c.widget->repaint();
        }
    }
    processEvents();
}

void destroyAllWindows()
{
    // A copy, because scheduling deletions can change the list being walked.
    const std::vector<Window*> windows = detail::windowsInCreationOrder();
    for (Window* w : windows) {
        detail::WindowImpl& d = w->impl();
        if (!d.closed) {
            d.closed = true;
            d.pendingShow = false;
            if (d.forget)
                d.forget();
            d.widget->hide();
            detail::scheduleDelete(w);
        }
    }
    detail::flushDeletions(true);
    // Resetting the run state after the forced flush leaves the next test starting from nothing.
    detail::runState() = {};
}

std::optional<ReadImage> readImageFile(const std::string& path)
{
    QImageReader reader(detail::qs(path));
    // The format comes from the file's bytes, not its name, and is read before the image so it is
    // known even if decoding fails.
    reader.setDecideFormatFromContent(true);
    const QString format = QString::fromLatin1(reader.format());
    const QImage image = reader.read();
    // An unreadable or undecodable file gives no result rather than an empty picture.
    if (image.isNull())
        return std::nullopt;
    Picture pic(image.width(), image.height());
    pic.impl().flush();
    pic.impl().image = image.convertToFormat(QImage::Format_RGB32);
    return ReadImage{std::move(pic), detail::ss(format)};
}

Picture shownPixels(const Control& control)
{
    // Pending events are handled first, so paints already asked for reach the screen before it is
    // read back.
    processEvents();
    const QWidget* w = control.impl().widget;
    Picture pic(w->width(), w->height());
    pic.impl().image = shownImage(w);
    return pic;
}

int paintThreads(const Canvas& canvas)
{
    // A canvas never painted, or whose widget is gone, reports 0.
    const auto counts = testServices().paints.find(&canvas);
    return counts == testServices().paints.end() ? 0 : counts->second.threads;
}

size_t paintedFromLayer(const Canvas& canvas)
{
    const auto counts = testServices().paints.find(&canvas);
    return counts == testServices().paints.end() ? 0 : counts->second.fromLayer;
}

std::vector<Rect> changedArea(int32_t width, int32_t height,
                              const std::function<void(Graphics&)>& before,
                              const std::function<void(Graphics&)>& after)
{
    const QSize size(width, height);
    // Both drawings are recorded at the same size and compared; the region's rectangles come back
    // in its own order.
    const QRegion area = detail::changedArea(detail::recordDrawing(size, true, before),
                                             detail::recordDrawing(size, true, after), size);
    std::vector<Rect> rects;
    for (const QRect& r : area)
        rects.push_back({r.x(), r.y(), r.width(), r.height()});
    return rects;
}

void activate(Window& window)
{
    QWidget* w = window.impl().widget;
    if (!w->isVisible())
        window.show();
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w, 2000);
    processEvents();
}

void clickCloseBox(Window& window)
{
    // Closing through the widget sends the same close event the close box would, so the window's
    // own close handling runs.
    window.impl().widget->close();
    processEvents();
}

void minimise(Window& window)
{
    QWidget* w = window.impl().widget;
    w->setWindowState(w->windowState() | Qt::WindowMinimized);
    processEvents();
}

void maximise(Window& window)
{
    QWidget* w = window.impl().widget;
    // The headless platform would fill a screen of its own, which need not be the size a test
    // gave: there the window's frame is made to fill the available area as a window manager's
    // maximising does.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        processEvents();
        return;
    }
    const QRect area(Screen::availableLeft(), Screen::availableTop(), Screen::availableWidth(),
                     Screen::availableHeight());
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    // The client rectangle is inset from the area by the frame's margins, so the frame fills the
    // area. Example: 4-pixel sides and a 20-pixel title turn the area (0,0)-(799,599) into a
    // client of (4,20)-(795,595).
    w->setGeometry(area.adjusted(client.left() - frame.left(), client.top() - frame.top(),
                                 client.right() - frame.right(), client.bottom() - frame.bottom()));
    processEvents();
}

void dragStepAsUser(Window& window, int32_t left, int32_t top)
{
    // No wait for the settle time, unlike moveAsUser: the placement sees the drag as still going
    // on.
    window.impl().widget->move(left, top);
    processEvents();
}

void moveAsUser(Window& window, int32_t left, int32_t top)
{
    window.impl().widget->move(left, top);
    processEvents();
    // The user has let go: the placement takes the window up once it has stood still that
    // long, and a little later than asked where the system is busy.
    QDeadlineTimer still(detail::kUserMoveSettleMilliseconds + 100);
    // Events are handled in waits of at most 20 ms until the settle time plus a 100 ms margin has
    // passed.
    while (!still.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    processEvents();
}

namespace {

Rect rectOf(const QRect& r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

Rect frameOnScreen(const Window& window)
{
    return rectOf(window.impl().widget->frameGeometry());
}

std::vector<std::pair<const Control*, Rect>> controlsOnScreen(const Window& window)
{
    std::vector<std::pair<const Control*, Rect>> shown;
    const detail::WindowImpl& d = window.impl();
    auto onScreen = [](const QWidget* w) {
        return rectOf(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    };
    // The menu bar is listed with no control, before the controls; every rectangle is in screen
    // coordinates.
    if (d.qMenuBar && d.qMenuBar->isVisible())
        shown.emplace_back(nullptr, onScreen(d.qMenuBar));
    for (const auto& control : d.controls)
        if (const QWidget* w = control->impl().widget; w && w->isVisible())
            shown.emplace_back(control.get(), onScreen(w));
    return shown;
}

bool isMinimised(const Window& window)
{
    return (window.impl().widget->windowState() & Qt::WindowMinimized) != 0;
}

void mousePress(Canvas& canvas, int32_t x, int32_t y, unsigned modifiers, MouseButton button)
{
    QTest::mousePress(widgetOf(canvas), toQt(button), toQt(modifiers), QPoint(x, y));
}

void mouseMove(Canvas& canvas, int32_t x, int32_t y, unsigned modifiers)
{
    // QTest's move carries no modifiers; a move event of our own does.
    QWidget* w = widgetOf(canvas);
    // The buttons held come from the application, so a move during a press reports the pressed
    // button.
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), QPointF(w->mapToGlobal(QPoint(x, y))),
                     Qt::NoButton, QApplication::mouseButtons(), toQt(modifiers));
    QApplication::sendEvent(w, &move);
}

void mouseRelease(Canvas& canvas, int32_t x, int32_t y, unsigned modifiers, MouseButton button)
{
    QTest::mouseRelease(widgetOf(canvas), toQt(button), toQt(modifiers), QPoint(x, y));
}

void typeKey(Window& window, const std::string& key)
{
    // The window's focus widget, also while the window is not the active one.
    QWidget* target = QApplication::focusWidget();
    // The application's focus widget is used only if it belongs to this window; otherwise the
    // window's own focus widget, and failing that the window itself.
    if (!target || target->window() != window.impl().widget)
        target = window.impl().widget->focusWidget();
    if (!target)
        target = window.impl().widget;
    const QKeySequence sequence(detail::qs(key), QKeySequence::PortableText);
    if (sequence.isEmpty())
        return;
    // Only the first key combination of the sequence is typed; text that gives no sequence types
    // nothing.
    const QKeyCombination combination = sequence[0];
    QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
}

void doubleClickRow(ListBox& list, int32_t row)
{
    auto* table = static_cast<QTableWidget*>(list.impl().widget);
    // For a row outside the list, the click lands near the viewport's bottom-left corner.
    QPoint at(5, table->viewport()->height() - 2);
    if (row >= 0 && row < table->rowCount()) {
        // A row out of sight is scrolled to first, as the person does.
        const QModelIndex index = table->model()->index(row, 0);
        table->scrollTo(index);
        QCoreApplication::processEvents();
        at = table->visualRect(index).center();
    }
    // A single click precedes the double click, as a person's first press does.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

void clickHeading(ListBox& list, int32_t column)
{
    auto* table = static_cast<QTableWidget*>(list.impl().widget);
    QHeaderView* header = table->horizontalHeader();
    // The middle of the column's heading, in the header viewport's coordinates.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

bool chooseMenuItem(const std::string& name)
{
    Application* app = Application::instance();
    if (!app || !app->menuBar())
        return false;
    MenuBar* bar = app->menuBar();
    // Enabling is brought up to date first, so a disabled item is refused exactly as the menu
    // would refuse it.
    bar->updateEnabling();
    MenuItem* item = bar->item(name);
    if (!item || !item->isEnabled())
        return false;
    detail::dispatchMenuItem(*item);
    return true;
}

namespace {

std::vector<std::string> gWarnings;
QtMessageHandler gPassOn = nullptr;

void recordWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Every message but debug and info is recorded; all are still passed to the handler that was
    // there before.
    if (type != QtDebugMsg && type != QtInfoMsg)
        gWarnings.push_back(detail::ss(message));
    if (gPassOn)
        gPassOn(type, context, message);
}

} // namespace

ToolkitWarnings::ToolkitWarnings()
{
    gWarnings.clear();
    // Recording starts empty; the previous handler is kept so the destructor can put it back.
    gPassOn = qInstallMessageHandler(recordWarning);
}

ToolkitWarnings::~ToolkitWarnings()
{
    qInstallMessageHandler(gPassOn);
    gPassOn = nullptr;
}

const std::vector<std::string>& ToolkitWarnings::messages() const
{
    return gWarnings;
}

} // namespace platform::testing
