#pragma once

// The whole copy of a file's old bytes that a write in place keeps until the new bytes are on
// the disk, and the record beside it that ties the copy to its file. A process killed in the
// middle of the write leaves both behind, for the next start to find (platform/unfinished_save.h).
//
// Copies are kept in the user's state folder, since the file's own folder may take no new
// file: "<state>/kestrix/save-copies", where <state> is $XDG_STATE_HOME, or .local/state in the
// home folder. A copy is named by six random letters or digits, a dash and its file's name (so
// that a person can tell whose copy it is), and its record by the same six letters and
// ".record". The record is made, whole, only once the copy is whole and synced; so a copy
// without a record, and one whose writer still holds it locked, is no copy to offer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

/// The folder the copies are kept in, whether or not it exists; nothing when neither
/// $XDG_STATE_HOME nor $HOME names a folder by its absolute path.
std::optional<std::string> saveCopiesFolder();

/// What a record says: which copy it belongs to, the size and hash of the bytes the copy holds
/// (the file before the write) and of the bytes the write was to put there, and which file.
struct SaveCopyRecord {
    std::string copyName;
    uint64_t oldSize = 0;
    std::string oldHash;
    uint64_t newSize = 0;
    std::string newHash;
    /// The written file's absolute path, after its symbolic links.
    std::string document;
};

/// A hash of `bytes` that tells one content from another (SHA-256, in hexadecimal).
std::string contentHash(std::string_view bytes);
std::string writeSaveCopyRecord(const SaveCopyRecord& record);
/// Nothing when the text is not a whole record.
std::optional<SaveCopyRecord> readSaveCopyRecord(std::string_view text);

/// Whether `name` is a record's name, and the record's name for the copy `copyName`; whether
/// `name` is a copy's name.
bool isSaveRecordName(std::string_view name);
std::string saveRecordNameFor(std::string_view copyName);
bool isSaveCopyName(std::string_view name);

/// A copy being kept while its file is written in place. It holds the copy locked until it is
/// destroyed: a copy found locked belongs to a write still running.
class SaveCopy {
public:
    /// Copies `old`, the bytes of `document` before the write, and writes the record naming
    /// `document` and the new content `bytes`; each synced to the disk before this returns.
    /// Nothing, with nothing left behind, when either cannot be written whole (there is no
    /// state folder, it is full, or it cannot be made).
    static std::optional<SaveCopy> make(const std::string& document, std::string_view old,
                                        std::string_view bytes);

    SaveCopy(SaveCopy&& other) noexcept;
    SaveCopy& operator=(SaveCopy&&) = delete;
    SaveCopy(const SaveCopy&) = delete;
    SaveCopy& operator=(const SaveCopy&) = delete;
    /// Leaves the copy and its record where they are: a file that could not be put back as
    /// it was needs them.
    ~SaveCopy();

    /// The file is whole again, new or old: the record goes, then the copy.
    void remove();

private:
    SaveCopy(std::string folder, std::string copyName, int fd);

    std::string mFolder;
    std::string mCopyName;
    int mFd = -1;
};

} // namespace platform::detail
