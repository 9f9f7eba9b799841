// The system's own services (see internal/services_p.h).

#include "platform/internal/services_p.h"

#include "platform/internal/canvas_layer_p.h"
#include "platform/internal/printing_p.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace platform::detail {

namespace {

// The folder of the shared library this code is part of.
std::string ownFolder()
{
    // dladdr looks up the address of this very function, so dli_fname is the path of the loaded
    // object that holds it. If dladdr fails or gives no file name, the folder is ".".
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ownFolder), &info) || !info.dli_fname)
        return ".";
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    // For a path such as "/opt/app/lib/libplatform.so" this gives "/opt/app/lib". A bare name with
    // no slash gives ".".
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

ModalAnswer SystemServices::runModal(const ModalRequest&, const std::function<ModalAnswer()>& show)
{
    // The request itself is not looked at: the system's own dialog, run by `show`, gives the
    // answer.
    return show();
}

ssize_t SystemServices::read(int fd, void* into, size_t size)
{
    return ::read(fd, into, size);
}

ssize_t SystemServices::pread(int fd, void* into, size_t size, off_t offset)
{
    return ::pread(fd, into, size, offset);
}

ssize_t SystemServices::pwrite(int fd, const void* bytes, size_t size, off_t offset)
{
    return ::pwrite(fd, bytes, size, offset);
}

int SystemServices::fsync(int fd)
{
    return ::fsync(fd);
}

int SystemServices::renameat(int folder, const char* from, const char* to)
{
    // The same folder descriptor is passed for both names, so a rename here never moves a file
    // into another folder.
    return ::renameat(folder, from, folder, to);
}

int SystemServices::linkat(int fromFolder, const char* from, int folder, const char* to, int flags)
{
    return ::linkat(fromFolder, from, folder, to, flags);
}

int SystemServices::unlinkat(int folder, const char* name)
{
    // Flags of 0 remove a file entry only; a directory fails, since AT_REMOVEDIR is not passed.
    return ::unlinkat(folder, name, 0);
}

int SystemServices::ftruncate(int fd, off_t size)
{
    return ::ftruncate(fd, size);
}

int SystemServices::close(int fd)
{
    return ::close(fd);
}

std::unique_ptr<PrintQueueSteps>
SystemServices::printQueue(const std::string&,
                           const std::function<std::unique_ptr<PrintQueueSteps>()>& system)
{
    // The queue name is ignored; whatever `system` builds is returned as it is, including null.
    return system();
}

void SystemServices::drawPage(Graphics& page, const std::function<void(Graphics&)>& draw)
{
    // An empty `draw` leaves the page untouched instead of throwing std::bad_function_call.
    if (draw)
        draw(page);
}

QRect SystemServices::screenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen (none attached, or no GUI application yet), a fixed 1024×768
    // rectangle at the origin is returned.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QRect SystemServices::availableGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Uses the same fallback as screenGeometry, so both agree when there is no screen.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

bool SystemServices::keepsLineLayers()
{
    return kKeepLineLayers;
}

// The notice that a canvas was painted is not needed here.
void SystemServices::painted(const Canvas&, int, size_t) {}

// The processors less the threads that run or wait to run at the moment, this one among them,
// as the kernel counts them in /proc/loadavg ("0.52 0.58 0.59 3/512 4321"): it knows of every
// program's threads, and its count is of now, not of the last minutes.
int SystemServices::spareProcessors()
{
    // Clamped to at least 1, so the division and subtraction below never start from zero or a
    // negative count.
    const int processors = std::max(1, QThread::idealThreadCount());
    std::ifstream in("/proc/loadavg");
    double averages[3] = {0, 0, 0};
    int running = 0;
    char slash = 0;
    // Reads the three averages, then the running count, then demands the '/'. From "0.52 0.58 0.59
    // 3/512 4321" this gives a running count of 3. A missing file or other format gives half the
    // processors, for example 4 of 8.
    if (!(in >> averages[0] >> averages[1] >> averages[2] >> running >> slash) || slash != '/')
        return processors / 2;
    // With 8 processors and 3 running this gives 5. More running threads than processors gives 0,
    // never a negative count.
    return std::max(0, processors - running);
}

std::string SystemServices::moduleFolder()
{
    // Worked out on the first call only; C++ makes the initialization of a function-local static
    // happen once even across threads.
    static const std::string own = ownFolder();
    return own;
}

} // namespace platform::detail
