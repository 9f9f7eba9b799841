#pragma once

// Saves that were cut off: a process killed, or a machine stopped, while File::writeAll rewrote
// a file in place leaves the file part new and part old, and beside it, in the user's state
// folder, a whole copy of the file as it was before that write. The next start finds them here.

#include "platform/files.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

/// A write in place that did not finish, and the whole copy of its file's old content.
class UnfinishedSave {
public:
    /// Every unfinished save whose file is not whole: neither the content the write was to put
    /// there nor the copy's. A copy whose file is whole (the write finished, or had not begun)
    /// is removed here without a word, and so is what a write killed while it made its copy
    /// left; a copy that a running write still holds is neither found nor touched. When there
    /// is no copy this costs one look-up of a folder.
    static std::vector<UnfinishedSave> find();
    /// The folder the copies are kept in, whether or not it exists; nothing when the user has
    /// no state folder (no home).
    static std::optional<File> copiesFolder();

    UnfinishedSave(UnfinishedSave&& other) noexcept;
    UnfinishedSave& operator=(UnfinishedSave&& other) noexcept;
    UnfinishedSave(const UnfinishedSave&) = delete;
    UnfinishedSave& operator=(const UnfinishedSave&) = delete;
    /// Leaves the copy where it is, for the next start to find.
    ~UnfinishedSave();

    /// The file that was being written, and the copy of what it held before.
    const File& document() const { return mDocument; }
    const File& copy() const { return mCopy; }
    /// Whether this is a save of `f`: the same path, or the same file under another name.
    bool isOf(const File& f) const;

    /// Writes the copy's content over the file (as File::writeAll does) and then removes the
    /// copy; false when the copy cannot be read or the file not written, which leaves both as
    /// they were.
    [[nodiscard]] bool putBack();
    /// Removes the copy and leaves the file as it is; false when it could not be removed.
    [[nodiscard]] bool forget();

private:
    UnfinishedSave(File document, File copy, std::string record, int lock);

    File mDocument;
    File mCopy;
    std::string mRecord; ///< the record's absolute path
    int mLock = -1;      ///< the copy, open and locked while this object holds it
};

} // namespace platform
