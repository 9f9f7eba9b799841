// The test programs' services (see test_services_p.h): this file takes the place that the
// program's library gives the system's own services.

#include "platform/testing/test_services_p.h"

#include "platform/controls.h"
#include "platform/graphics.h"
#include "platform/internal/control_p.h"
#include "platform/internal/graphics_p.h"
#include "platform/testing/fakes.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace detail {

// The platform's internal lookup of its services resolves, in the test programs' build, to the one
// TestServices object, so every fake installed on it is seen by all platform code.
Services& services()
{
    return testing::testServices();
}

} // namespace detail

namespace testing {

// A function-local static, built on first use and shared by the seam's fakes and the platform
// alike.
TestServices& testServices()
{
    static TestServices services;
    return services;
}

ModalAnswer TestServices::runModal(const ModalRequest& request,
                                   const std::function<ModalAnswer()>& show)
{
    // With no handler installed, the real dialog is shown through the system's own path.
    if (!modalHandler)
        return SystemServices::runModal(request, show);
    // A copy: the handler may replace itself while it runs.
    const ModalHandler handler = modalHandler;
    ModalAnswer answer = handler(request);
    // A print dialog answered without a file sends its page to the queue in the print
    // system's place.
    if (request.kind == ModalRequest::Kind::Print && !answer.path && !answer.queue &&
        answer.choice >= 0 && fakeQueueSteps)
        answer.queue = fakeQueue;
    return answer;
}

// How much of a read of `size` bytes the read fault lets through (-1 when none: the read
// fails), for the file `fd`.
ssize_t TestServices::allowedRead(int fd, size_t size)
{
    // Without a read fault every read is let through whole. Example: a limit of 100 with 60 bytes
    // read so far lets a 64-byte read take 40; the next read finds 100 done and fails. A limit of
    // 0 fails the first read.
    if (!readFailsAfter)
        return static_cast<ssize_t>(size);
    std::lock_guard lock(mFilesMutex);
    // The entry is made on first use; close() erases it, so a reused descriptor starts again from
    // zero.
    const uint64_t done = mFiles[fd].bytesRead;
    if (done >= *readFailsAfter)
        return -1;
    return static_cast<ssize_t>(std::min<uint64_t>(size, *readFailsAfter - done));
}

ssize_t TestServices::countRead(int fd, ssize_t got)
{
    // Only bytes actually read count; errors and end of file leave the count as it was.
    if (got > 0) {
        std::lock_guard lock(mFilesMutex);
        mFiles[fd].bytesRead += static_cast<uint64_t>(got);
    }
    return got;
}

ssize_t TestServices::read(int fd, void* into, size_t size)
{
    const ssize_t allowed = allowedRead(fd, size);
    if (allowed < 0) {
        errno = EIO;
        return -1;
    }
    return countRead(fd, SystemServices::read(fd, into, static_cast<size_t>(allowed)));
}

ssize_t TestServices::pread(int fd, void* into, size_t size, off_t offset)
{
    const ssize_t allowed = allowedRead(fd, size);
    if (allowed < 0) {
        errno = EIO;
        return -1;
    }
    return countRead(fd, SystemServices::pread(fd, into, static_cast<size_t>(allowed), offset));
}

bool TestServices::faultStrikes(int fd) const
{
    // With no chosen file every file is struck. Otherwise device and inode are compared, so any
    // name or link reaching the file matches, and a failing fstat leaves the write alone.
    if (!writeFaultFile)
        return true;
    struct stat st {};
    return ::fstat(fd, &st) == 0 && std::make_pair(st.st_dev, st.st_ino) == *writeFaultFile;
}

bool TestServices::diesAtStep()
{
    // Counts only while a KillAtStep lives. With a step of 3, the third counted change returns
    // true, and so would any later one.
    return killAtStep && ++diskSteps >= *killAtStep;
}

ssize_t TestServices::pwrite(int fd, const void* bytes, size_t size, off_t offset)
{
    // The half-write before the kill leaves a torn file on disk, as a process killed mid-write
    // would.
    if ((writeFault == WriteFault::Kill && faultStrikes(fd)) || diesAtStep()) {
        (void)SystemServices::pwrite(fd, bytes, size > 1 ? size / 2 : size, offset);
        ::raise(SIGKILL);
    }
    if (writeFault == WriteFault::Stop && faultStrikes(fd)) {
        // Cleared before stopping, so the stop strikes once in the process rather than once per
        // file; after SIGCONT the write goes on in full.
        writeFault = WriteFault::None;
        ::raise(SIGSTOP);
    }
    if (writeFault == WriteFault::ShortWrite && faultStrikes(fd)) {
        std::lock_guard lock(mFilesMutex);
        OpenFile& file = mFiles[fd];
        if (!file.struck) {
            // Half of the bytes, then a full disk.
            if (file.writes++ > 0) {
                file.struck = true;
                errno = ENOSPC;
                return -1;
            }
            size = size > 1 ? size / 2 : size;
        }
    }
    return SystemServices::pwrite(fd, bytes, size, offset);
}

int TestServices::fsync(int fd)
{
    if (diesAtStep())
        ::raise(SIGKILL);
    if (writeFault == WriteFault::Sync && faultStrikes(fd)) {
        std::lock_guard lock(mFilesMutex);
        OpenFile& file = mFiles[fd];
        // The failed sync strikes each open file once; its later syncs reach the system.
        if (!file.syncStruck) {
            file.syncStruck = true;
            errno = EIO;
            return -1;
        }
    }
    return SystemServices::fsync(fd);
}

int TestServices::renameat(int folder, const char* from, const char* to)
{
    struct stat over {};
    // The file tested is the rename's target, not followed through a link; when a chosen file is
    // set and nothing exists under the target name, the rename is not struck.
    const bool strikes =
        !writeFaultFile || (::fstatat(folder, to, &over, AT_SYMLINK_NOFOLLOW) == 0 &&
                            std::make_pair(over.st_dev, over.st_ino) == *writeFaultFile);
    // The rename fault fails every rename it strikes, and is checked before the step count, so a
    // failed rename is not counted as a change on the disk.
    if (writeFault == WriteFault::Rename && strikes) {
        errno = EIO;
        return -1;
    }
    if (diesAtStep())
        ::raise(SIGKILL);
    return SystemServices::renameat(folder, from, to);
}

int TestServices::linkat(int fromFolder, const char* from, int folder, const char* to, int flags)
{
    if (diesAtStep())
        ::raise(SIGKILL);
    return SystemServices::linkat(fromFolder, from, folder, to, flags);
}

int TestServices::unlinkat(int folder, const char* name)
{
    if (diesAtStep())
        ::raise(SIGKILL);
    return SystemServices::unlinkat(folder, name);
}

int TestServices::ftruncate(int fd, off_t size)
{
    if (diesAtStep())
        ::raise(SIGKILL);
    return SystemServices::ftruncate(fd, size);
}

int TestServices::close(int fd)
{
    {
        // Forgetting the descriptor before closing it resets its read count and write-fault marks
        // for whatever file next gets the same number.
        std::lock_guard lock(mFilesMutex);
        mFiles.erase(fd);
    }
    return SystemServices::close(fd);
}

namespace {

// The steps of the queue a test put in the print system's place, for one job.
class FakeQueueJob final : public detail::PrintQueueSteps {
public:
    // Holds the test's steps by reference: destroying the job destroys only this forwarder, never
    // the FakePrintQueue's object.
    explicit FakeQueueJob(detail::PrintQueueSteps& steps) : mSteps(steps) {}
    int createJob(const std::string& title, const detail::JobOptions& options) override
    {
        return mSteps.createJob(title, options);
    }
    bool startDocument(int job, const std::string& title) override
    {
        return mSteps.startDocument(job, title);
    }
    bool writeData(int job, std::string_view bytes) override
    {
        return mSteps.writeData(job, bytes);
    }
    bool finishDocument(int job) override { return mSteps.finishDocument(job); }
    void cancelJob(int job) override { mSteps.cancelJob(job); }

private:
    detail::PrintQueueSteps& mSteps;
};

} // namespace

std::unique_ptr<detail::PrintQueueSteps>
TestServices::printQueue(const std::string& queue,
                         const std::function<std::unique_ptr<detail::PrintQueueSteps>()>& system)
{
    // Only the queue the fake named is taken over; any other queue goes to the system.
    if (fakeQueueSteps && queue == fakeQueue)
        return std::make_unique<FakeQueueJob>(*fakeQueueSteps);
    return SystemServices::printQueue(queue, system);
}

void TestServices::drawPage(Graphics& page, const std::function<void(Graphics&)>& draw)
{
    // The faults are added after the page's own drawing, over its whole height; with both set, the
    // throwing operation comes before the one that ends the painter.
    SystemServices::drawPage(page, draw);
    if (pageDrawingFault)
        drawFailingOperation(page, 0, page.height(), *pageDrawingFault);
    if (pagePainterEnds)
        page.impl().draw(0, page.height(),
                         [](QPainter& painter, detail::TextFonts&) { painter.end(); });
}

QRect TestServices::screenGeometry()
{
    return screenSize ? QRect(QPoint(0, 0), *screenSize) : SystemServices::screenGeometry();
}

QRect TestServices::availableGeometry()
{
    // A work area set by a test wins over a screen size; a screen size alone makes the whole
    // screen available, placed at the origin.
    if (workArea)
        return *workArea;
    return screenSize ? QRect(QPoint(0, 0), *screenSize) : SystemServices::availableGeometry();
}

bool TestServices::keepsLineLayers()
{
    return lineLayers ? *lineLayers : SystemServices::keepsLineLayers();
}

void TestServices::painted(const Canvas& canvas, int threads, size_t fromLayer)
{
    // Only the first record for a canvas connects to its widget's destruction, so each canvas has
    // one connection that removes its counts, and a later canvas at the same address starts
    // without stale numbers.
    const auto [counts, first] = paints.try_emplace(&canvas);
    counts->second = {threads, fromLayer};
    if (first)
        QObject::connect(canvas.impl().widget, &QObject::destroyed,
                         [this, at = &canvas] { paints.erase(at); });
}

int TestServices::spareProcessors()
{
    return spare ? *spare : SystemServices::spareProcessors();
}

std::string TestServices::moduleFolder()
{
    return modules.empty() ? SystemServices::moduleFolder() : modules;
}

} // namespace testing
} // namespace platform
