#pragma once

// The services of the test programs' build of the platform: the system's own, with the test
// seam's answerer, faults and fakes put in where a test has installed them.

#include "platform/internal/printing_p.h"
#include "platform/internal/services_p.h"
#include "platform/modal.h"

#include <QSize>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <sys/types.h>

namespace platform::testing {

class TestServices final : public detail::SystemServices {
public:
    ModalAnswer runModal(const ModalRequest& request,
                         const std::function<ModalAnswer()>& show) override;
    ssize_t read(int fd, void* into, size_t size) override;
    ssize_t pread(int fd, void* into, size_t size, off_t offset) override;
    ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) override;
    int fsync(int fd) override;
    int renameat(int folder, const char* from, const char* to) override;
    int linkat(int fromFolder, const char* from, int folder, const char* to, int flags) override;
    int unlinkat(int folder, const char* name) override;
    int ftruncate(int fd, off_t size) override;
    int close(int fd) override;
    std::unique_ptr<detail::PrintQueueSteps>
    printQueue(const std::string& queue,
               const std::function<std::unique_ptr<detail::PrintQueueSteps>()>& system) override;
    void drawPage(Graphics& page, const std::function<void(Graphics&)>& draw) override;
    QRect screenGeometry() override;
    QRect availableGeometry() override;
    std::string moduleFolder() override;
    bool keepsLineLayers() override;
    void painted(const Canvas& canvas, int threads, size_t fromLayer) override;
    int spareProcessors() override;

    /// Answers every modal in the person's place while set.
    ModalHandler modalHandler;

    enum class WriteFault { None, ShortWrite, Sync, Rename, Kill, Stop };
    WriteFault writeFault = WriteFault::None;
    /// The one file (device, inode) the write fault strikes, when not every file.
    std::optional<std::pair<dev_t, ino_t>> writeFaultFile;
    /// The process dies at this change on the disk, counted from 1 (KillAtStep); how many it
    /// made so far.
    std::optional<int> killAtStep;
    int diskSteps = 0;
    /// Reads fail once this many bytes of a file were read.
    std::optional<uint64_t> readFailsAfter;

    /// The queue a test put in the print system's place, and its steps.
    std::string fakeQueue;
    detail::PrintQueueSteps* fakeQueueSteps = nullptr;

    /// While set, a printed page's drawing throws std::runtime_error with this text at its end.
    std::optional<std::string> pageDrawingFault;
    /// While set, a printed page's painter is ended at the end of its drawing.
    bool pagePainterEnds = false;

    std::optional<QSize> screenSize;
    /// The part of the screen its panels leave the windows; the whole screen when not set.
    std::optional<QRect> workArea;
    std::string modules;
    std::optional<bool> lineLayers;
    std::optional<int> spare;

    /// How each shown canvas last painted: how many threads drew it, and how many operations
    /// it took from a layer. A canvas's counts go with its widget.
    struct PaintCounts {
        int threads = 0;
        size_t fromLayer = 0;
    };
    std::map<const Canvas*, PaintCounts> paints;

private:
    /// What happened to an open file since it was opened: how much of it was read, and
    /// whether the write fault struck it already.
    struct OpenFile {
        uint64_t bytesRead = 0;
        int writes = 0;
        bool struck = false;
        bool syncStruck = false;
    };
    std::map<int, OpenFile> mFiles;
    std::mutex mFilesMutex;

    ssize_t allowedRead(int fd, size_t size);
    /// Whether the write fault strikes the open file `fd`.
    bool faultStrikes(int fd) const;
    ssize_t countRead(int fd, ssize_t got);
    /// Counts a change on the disk; whether the process is to die at it.
    bool diesAtStep();
};

TestServices& testServices();

} // namespace platform::testing
