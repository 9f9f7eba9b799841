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
    /// left. A copy that another process of the program holds (a write of its file running,
    /// or its offer shown in another window) is found, isHeldElsewhere, and not touched. A copy
    /// that no longer holds what its record says is neither offered nor removed, and a record
    /// that names anything but a plain name in the copies folder is left alone. When there is
    /// no copy this costs one look-up of a folder.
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
    /// Whether another process of the program holds the copy: it is writing the file, or
    /// offering the copy or putting it back. Such a save is not this process's to answer, and
    /// its file is not to be read until that process is done.
    bool isHeldElsewhere() const { return mLock < 0; }

    /// Looks at the record and the file again, as they are now, and takes the file's state as
    /// the one putBack may write over: whether the save is still unfinished. False when the
    /// file has been written whole since (then the copy goes) or the record was retired.
    [[nodiscard]] bool isStillUnfinished();

    enum class PutBackResult {
        PutBack,
        /// The file holds the copy's content again, but the copy could not be removed; it is
        /// never offered over that file.
        PutBackCopyKept,
        /// The file is no longer as isStillUnfinished (or find) found it, or the record was
        /// retired by a write of the file: nothing was written.
        Changed,
        /// The copy no longer holds what its record says, or the file could not be written:
        /// both are as they were.
        Failed,
    };
    /// Writes the copy's content over the file, as File::writeAll does but without a copy of
    /// the part-written bytes, once the file, locked, is checked to be as it was found. The copy
    /// and its record stay until the file is whole again and synced: killed at any moment, it
    /// leaves the same offer for the next start.
    [[nodiscard]] PutBackResult putBack();
    /// Removes the copy and leaves the file as it is; false when it could not be removed.
    [[nodiscard]] bool forget();

private:
    UnfinishedSave(File document, File copy, std::string record, std::string recordText,
                   std::optional<std::string> state, int lock);

    File mDocument;
    File mCopy;
    std::string mRecord;     ///< the record's absolute path
    std::string mRecordText; ///< and what it said when it was last looked at
    /// The hash of what the file held when it was last looked at; nothing when there was no
    /// file.
    std::optional<std::string> mState;
    int mLock = -1; ///< the copy, open and locked while this object holds it
};

} // namespace platform
