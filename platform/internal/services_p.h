#pragma once

// What the platform asks of the world around it: who answers a modal, the system's calls that
// move a file's bytes, the print system and the drawing of a printed page, the screen, and where
// its modules lie. The program's library has the system's own (services.cpp); the test
// programs' build of the platform has the test seam's in their place (platform/testing/), which
// build on the system's. So the program's paths go through these calls alone, and carry no
// switch that a test flips.

#include "platform/modal.h"

#include <QRect>

#include <functional>
#include <memory>
#include <string>

#include <sys/types.h>

namespace platform {
class Canvas;
class Graphics;
} // namespace platform

namespace platform::detail {

class PrintQueueSteps;

class Services {
public:
    virtual ~Services() = default;

    /// Answers a modal; `show` puts the real one up, waits for the person and gives what they
    /// did.
    virtual ModalAnswer runModal(const ModalRequest& request,
                                 const std::function<ModalAnswer()>& show) = 0;

    /// The system's calls on an open file, with their results and errno as POSIX gives them.
    virtual ssize_t read(int fd, void* into, size_t size) = 0;
    virtual ssize_t pread(int fd, void* into, size_t size, off_t offset) = 0;
    virtual ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) = 0;
    virtual int fsync(int fd) = 0;
    virtual int renameat(int folder, const char* from, const char* to) = 0;
    virtual int linkat(int fromFolder, const char* from, int folder, const char* to, int flags) = 0;
    virtual int unlinkat(int folder, const char* name) = 0;
    virtual int ftruncate(int fd, off_t size) = 0;
    virtual int close(int fd) = 0;

    /// The print system's steps of a job on the print queue `queue`; `system` makes the print
    /// system's own (the printing module has them, with the print system's library).
    virtual std::unique_ptr<PrintQueueSteps>
    printQueue(const std::string& queue,
               const std::function<std::unique_ptr<PrintQueueSteps>()>& system) = 0;
    /// Draws a printed page with `draw`, before the page is finished; what `draw` throws ends
    /// in the caller.
    virtual void drawPage(Graphics& page, const std::function<void(Graphics&)>& draw) = 0;

    /// The main screen, and the part of it that windows may use (without panels and docks).
    virtual QRect screenGeometry() = 0;
    virtual QRect availableGeometry() = 0;

    /// The folder the platform's modules are loaded from.
    virtual std::string moduleFolder() = 0;

    /// Whether a canvas keeps the lines that a press will likely not change on a layer while
    /// the button is held (canvas_layer_p.h).
    virtual bool keepsLineLayers() = 0;
    /// The canvas painted, `threads` drawing it, `fromLayer` of its drawing's operations taken
    /// from a layer drawn before.
    virtual void painted(const Canvas& canvas, int threads, size_t fromLayer) = 0;
    /// How many processors nothing runs on at the moment (none on a busy machine): work in the
    /// background takes no more of them.
    virtual int spareProcessors() = 0;
};

/// The system's own services: the person answers, the kernel moves the bytes, CUPS prints,
/// the toolkit knows the screen, and the modules lie beside the platform library.
class SystemServices : public Services {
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
    std::unique_ptr<PrintQueueSteps>
    printQueue(const std::string& queue,
               const std::function<std::unique_ptr<PrintQueueSteps>()>& system) override;
    void drawPage(Graphics& page, const std::function<void(Graphics&)>& draw) override;
    QRect screenGeometry() override;
    QRect availableGeometry() override;
    std::string moduleFolder() override;
    bool keepsLineLayers() override;
    void painted(const Canvas& canvas, int threads, size_t fromLayer) override;
    int spareProcessors() override;
};

/// The services this build of the platform has.
Services& services();

} // namespace platform::detail
