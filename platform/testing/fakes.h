#pragma once

// The test seam, part three: what stands in for the world around the program. A test gives the
// screen a size, makes Rnd repeatable, makes the disk fail at a chosen step of a write or part
// way through a read, moves the folder the modules are loaded from, puts a print queue of its
// own in the print system's place, and makes a drawing, or a printed page's, fail (throwing or
// not). Each lives
// only in the test programs' build of the platform: the program's own library has none of it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Graphics;

namespace testing {

/// Pretends the main screen, and the area windows may use, have this size. The program's
/// windows learn of it as of a change of the work area.
void setScreenSize(int32_t width, int32_t height);
/// Pretends panels leave the windows only this part of the screen, as a panel that appears or
/// changes size while the program runs would.
void setWorkArea(int32_t left, int32_t top, int32_t width, int32_t height);

/// Whether the canvases keep the lines that a press will likely not change on a layer while
/// the button is held, as the program does, or draw every line at the release (a benchmark's
/// figure beside it).
void keepLineLayers(bool keep);
/// Pretends this many processors are spare, whatever the machine runs, as long as the object
/// lives: the canvases' layers take no more of them.
class SpareProcessors {
public:
    explicit SpareProcessors(int count);
    ~SpareProcessors();
    SpareProcessors(const SpareProcessors&) = delete;
    SpareProcessors& operator=(const SpareProcessors&) = delete;
};

/// Makes Rnd's numbers repeatable.
void seedRandom(unsigned long seed);

/// While it lives, every write of a file fails at one step, as a fault of the disk there
/// would: a write that takes half the bytes and then finds the disk full, a sync that fails,
/// or a rename that cannot put the new file in place. The fault strikes each open file once:
/// the same file's later writes and syncs (a write in place putting its old bytes back) go
/// through, as they do on a disk whose room for them was taken already.
///
/// Kill is no fault of the disk but the end of the process in the middle of a write, as a
/// person or the system killing it from outside would: the write takes half the bytes, and
/// then the process dies of SIGKILL, with nothing of its own run after. A test lets it strike
/// in a child process.
///
/// Given `onlyFile`, an existing file, the fault strikes only the writes and syncs of that file
/// (whichever name they reach it by) and the renames over it, and every other file is written
/// as usual.
class FileWriteFault {
public:
    ///
    /// Stop is no fault either: the process stops (SIGSTOP) before its first write of a file's
    /// bytes, as one that the system left waiting at that moment would, and goes on once the
    /// test sends it SIGCONT; a test lets it strike in a child process.
    enum class Step { ShortWrite, Sync, Rename, Kill, Stop };
    explicit FileWriteFault(Step step, const std::string& onlyFile = {});
    ~FileWriteFault();
    FileWriteFault(const FileWriteFault&) = delete;
    FileWriteFault& operator=(const FileWriteFault&) = delete;
};

/// While it lives, the process dies of SIGKILL at its `step`th change on the disk, counted
/// from 1: a write of bytes (which then takes half of them), a sync, a change of length, a
/// rename, a new name or a removal, as a kill from outside at that moment would. A test kills
/// a write at every step in turn, in a child process, until one that makes fewer steps.
class KillAtStep {
public:
    explicit KillAtStep(int step);
    ~KillAtStep();
    KillAtStep(const KillAtStep&) = delete;
    KillAtStep& operator=(const KillAtStep&) = delete;
};

/// While it lives, reading any file fails (EIO) once `afterBytes` bytes of it have been read
/// since it was opened, as a disk that fails part-way through would.
class FileReadFault {
public:
    explicit FileReadFault(uint64_t afterBytes);
    ~FileReadFault();
    FileReadFault(const FileReadFault&) = delete;
    FileReadFault& operator=(const FileReadFault&) = delete;
};

/// Loads the platform's modules (printing, the database) from `folder` from now on, where they
/// may be missing; an empty folder restores the program's own. A module that the process has
/// loaded already stays loaded.
void setModuleFolder(std::string folder);

/// While it lives, a print dialog answered without a file (ModalAnswer::ok()) sends its page to
/// the print queue `queue`, whose steps this object takes in the print system's place: it
/// records each step, and fails the one named `failAt`.
class FakePrintQueue {
public:
    enum class Step { None, CreateJob, StartDocument, WriteData, FinishDocument };
    explicit FakePrintQueue(std::string queue, Step failAt = Step::None);
    ~FakePrintQueue();
    FakePrintQueue(const FakePrintQueue&) = delete;
    FakePrintQueue& operator=(const FakePrintQueue&) = delete;

    /// The steps taken, in order: "create", "start", "write", "finish" and "cancel".
    const std::vector<std::string>& steps() const;
    /// The job's title and its options as "name=value", from its creation.
    const std::string& title() const;
    const std::vector<std::string>& options() const;
    /// The bytes the job was sent.
    const std::string& document() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

/// While it lives, the drawing of every printed page fails before the page is finished: once
/// the page's own drawing is done, one more drawing operation on it throws
/// std::runtime_error(`what`), as a drawing that runs out of room at its last stroke would.
class PageDrawingFault {
public:
    explicit PageDrawingFault(std::string what);
    ~PageDrawingFault();
    PageDrawingFault(const PageDrawingFault&) = delete;
    PageDrawingFault& operator=(const PageDrawingFault&) = delete;
};

/// While it lives, the painter of every printed page is ended by one more drawing operation once
/// the page's own drawing is done, so that the page cannot be finished: its drawing fails
/// without throwing, as a paint engine that gives up part-way would.
class PagePainterFault {
public:
    PagePainterFault();
    ~PagePainterFault();
    PagePainterFault(const PagePainterFault&) = delete;
    PagePainterFault& operator=(const PagePainterFault&) = delete;
};

/// A drawing operation over the rows from `top` to `bottom` (not included) that throws
/// std::runtime_error(`what`) when it is drawn, on whichever thread draws those rows.
void drawFailingOperation(platform::Graphics& g, int32_t top, int32_t bottom, std::string what);

/// A gate in a drawing: a thread of a canvas's layer that draws a line drawn by drawGatedLine
/// waits at the line until the gate opens, so that a test can release the button while the
/// layer is not drawn yet. The user-interface thread passes the gate. Opens when it goes.
class LayerGate {
public:
    LayerGate();
    ~LayerGate();
    LayerGate(const LayerGate&) = delete;
    LayerGate& operator=(const LayerGate&) = delete;

    /// Returns once a thread waits at the gate.
    void awaitReached();
    void open();

    struct State;

private:
    friend void drawGatedLine(platform::Graphics&, LayerGate&, int32_t, int32_t, int32_t, int32_t);
    std::shared_ptr<State> d;
};

/// drawLine(x1, y1, x2, y2) with a 1-pixel pen, with the same pixels, through the gate.
void drawGatedLine(platform::Graphics& g, LayerGate& gate, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2);

} // namespace testing
} // namespace platform
