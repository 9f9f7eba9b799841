// The test seam's stand-ins (fakes.h): the screen, Rnd, the disk's faults, the modules'
// folder, a print queue and a drawing that fails.

#include "platform/testing/fakes.h"

#include "platform/graphics.h"
#include "platform/internal/graphics_p.h"
#include "platform/internal/work_area_p.h"
#include "platform/testing/test_services_p.h"
#include "platform/values.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include <sys/stat.h>
#include <utility>

namespace platform::testing {

void keepLineLayers(bool keep)
{
    testServices().lineLayers = keep;
}

SpareProcessors::SpareProcessors(int count)
{
    testServices().spare = count;
}

// The count is emptied, not set back to an earlier one, so nested SpareProcessors do not restore
// the outer count.
SpareProcessors::~SpareProcessors()
{
    testServices().spare.reset();
}

void seedRandom(unsigned long seed)
{
    // Seeding the shared engine makes the random sequence that follows repeat from run to run.
    platform::randomEngine().seed(seed);
}

void setScreenSize(int32_t width, int32_t height)
{
    testServices().screenSize = QSize(width, height);
    // A new screen size drops any work area set before it, so the work area follows the new screen
    // until setWorkArea is called again.
    testServices().workArea.reset();
    detail::workAreaChanged();
}

void setWorkArea(int32_t left, int32_t top, int32_t width, int32_t height)
{
    testServices().workArea = QRect(left, top, width, height);
    detail::workAreaChanged();
}

void drawFailingOperation(Graphics& g, int32_t top, int32_t bottom, std::string what)
{
    // The operation throws only when it is drawn, not when it is recorded. The message is moved
    // into the lambda, so it lives as long as the operation does.
    g.impl().draw(top, bottom, [what = std::move(what)](QPainter&, detail::TextFonts&) -> void {
        throw std::runtime_error(what);
    });
}

// The state is shared between the gate and the drawing operations that wait on it. A test thread
// waits on `reached`, and a drawing thread waits on `open`, both through the one condition
// variable.
struct LayerGate::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool reached = false;
};

LayerGate::LayerGate() : d(std::make_shared<State>()) {}

LayerGate::~LayerGate()
{
    // Opening on destruction releases any drawing thread still held, so it does not wait forever.
    open();
}

void LayerGate::awaitReached()
{
    std::unique_lock lock(d->mutex);
    // The predicate covers a gate reached before this call and also spurious wakeups.
    d->changed.wait(lock, [this] { return d->reached; });
}

void LayerGate::open()
{
    {
        const std::lock_guard lock(d->mutex);
        d->open = true;
    }
    // Notified after the lock is released. notify_all is used because the test and drawing threads
    // share the condition variable.
    d->changed.notify_all();
}

void drawGatedLine(Graphics& g, LayerGate& gate, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    detail::GraphicsImpl& d = g.impl();
    const QColor c(g.foreColor().r, g.foreColor().g, g.foreColor().b);
    const int32_t top = std::min(y1, y2);
    // Two pixels are added below the lower end; for y1=10, y2=4 this gives top 4 and bottom 12.
    const int32_t bottom = std::max(y1, y2) + 2;
    // The described area has a margin of 2 on the left, top and bottom, and 3 on the right; for x
    // from 5 to 20 it spans 3 to 23. The sums are done in 64 bits so values near the int32 limits
    // do not overflow. The key covers the ends and the colour, so lines that differ in any of them
    // get different keys.
    d.describeNext({d.area(int64_t{std::min(x1, x2)} - 2, int64_t{top} - 2,
                           int64_t{std::max(x1, x2)} + 3, int64_t{bottom} + 2),
                    std::array<int32_t, 6>{x1, y1, x2, y2, 1, 1},
                    (detail::OperationKey('g') << int64_t{x1} << int64_t{y1} << int64_t{x2}
                                               << int64_t{y2} << int64_t{c.rgb()})
                        .take(),
                    c.rgb()});
    // The gate's state outlives the gate: a drawing may keep the operation longer.
    d.draw(top, bottom,
           [=, state = gate.d, pen = d.hairlinePen(c)](QPainter& p, detail::TextFonts&) {
               // Only a drawing on a thread other than the main thread stops at the gate. On the
               // main thread the line is drawn at once, so the event loop never blocks.
               if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
                   std::unique_lock lock(state->mutex);
                   state->reached = true;
                   state->changed.notify_all();
                   // The wait gives up the lock while it sleeps, so open() can take it.
                   state->changed.wait(lock, [&] { return state->open; });
               }
               p.setPen(pen);
               p.drawLine(x1, y1, x2, y2);
           });
}

PageDrawingFault::PageDrawingFault(std::string what)
{
    testServices().pageDrawingFault = std::move(what);
}

PageDrawingFault::~PageDrawingFault()
{
    testServices().pageDrawingFault.reset();
}

PagePainterFault::PagePainterFault()
{
    testServices().pagePainterEnds = true;
}

PagePainterFault::~PagePainterFault()
{
    testServices().pagePainterEnds = false;
}

FileWriteFault::FileWriteFault(Step step, const std::string& onlyFile)
{
    using WriteFault = TestServices::WriteFault;
    TestServices& services = testServices();
    // Any step not named here maps to Kill.
    services.writeFault = step == Step::ShortWrite ? WriteFault::ShortWrite
                          : step == Step::Sync     ? WriteFault::Sync
                          : step == Step::Rename   ? WriteFault::Rename
                          : step == Step::Stop     ? WriteFault::Stop
                                                   : WriteFault::Kill;
    struct stat st {};
    // The file is known by device and inode, so any path to the same file matches. With no name,
    // or a file that does not exist, no file is set.
    if (!onlyFile.empty() && ::stat(onlyFile.c_str(), &st) == 0)
        services.writeFaultFile = std::make_pair(st.st_dev, st.st_ino);
}

FileWriteFault::~FileWriteFault()
{
    testServices().writeFault = TestServices::WriteFault::None;
    testServices().writeFaultFile.reset();
}

KillAtStep::KillAtStep(int step)
{
    // The disk step count restarts at 0, so `step` counts from this object's construction.
    testServices().diskSteps = 0;
    testServices().killAtStep = step;
}

KillAtStep::~KillAtStep()
{
    testServices().killAtStep.reset();
}

FileReadFault::FileReadFault(uint64_t afterBytes)
{
    testServices().readFailsAfter = afterBytes;
}

FileReadFault::~FileReadFault()
{
    testServices().readFailsAfter.reset();
}

struct FakePrintQueue::Impl : detail::PrintQueueSteps {
    Step failAt = Step::None;
    std::vector<std::string> steps;
    std::string title;
    std::vector<std::string> options;
    std::string document;

    bool take(const char* step, Step which)
    {
        // The step is recorded before the check, so the failing step is the last entry in steps().
        steps.emplace_back(step);
        return failAt != which;
    }
    int createJob(const std::string& jobTitle, const detail::JobOptions& jobOptions) override
    {
        title = jobTitle;
        for (const auto& [name, value] : jobOptions)
            options.push_back(name + "=" + value);
        // Options are kept as "name=value" in the order given. The job id is 7 on success and 0 on
        // failure.
        return take("create", Step::CreateJob) ? 7 : 0;
    }
    bool startDocument(int, const std::string&) override
    {
        return take("start", Step::StartDocument);
    }
    bool writeData(int, std::string_view bytes) override
    {
        // Bytes are appended before the check, so a failing write still shows in document().
        document.append(bytes);
        return take("write", Step::WriteData);
    }
    bool finishDocument(int) override { return take("finish", Step::FinishDocument); }
    // Cancelling is recorded and never fails.
    void cancelJob(int) override { steps.emplace_back("cancel"); }
};

void setModuleFolder(std::string folder)
{
    testServices().modules = std::move(folder);
}

FakePrintQueue::FakePrintQueue(std::string queue, Step failAt) : d(std::make_unique<Impl>())
{
    d->failAt = failAt;
    testServices().fakeQueue = std::move(queue);
    // A raw pointer to the Impl is registered; the destructor clears it and the queue name before
    // `d` is freed.
    testServices().fakeQueueSteps = d.get();
}

FakePrintQueue::~FakePrintQueue()
{
    testServices().fakeQueue.clear();
    testServices().fakeQueueSteps = nullptr;
}

const std::vector<std::string>& FakePrintQueue::steps() const
{
    return d->steps;
}

const std::string& FakePrintQueue::title() const
{
    return d->title;
}

const std::vector<std::string>& FakePrintQueue::options() const
{
    return d->options;
}

const std::string& FakePrintQueue::document() const
{
    return d->document;
}

} // namespace platform::testing
