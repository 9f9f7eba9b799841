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
//
// A record stands for one state of one file: every write of that file, in any process, first
// names its own new content in each record of the file (so that the file, once written whole,
// is whole to each of them) and retires them all once the file is whole.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>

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
/// `name` is a copy's name: one plain name inside the copies folder, with no "/" in it.
bool isSaveRecordName(std::string_view name);
std::string saveRecordNameFor(std::string_view copyName);
bool isSaveCopyName(std::string_view name);

/// The names in the folder open as `folder`.
std::vector<std::string> namesIn(int folder);
/// The regular file `name` in the folder open as `folder`, read whole; nothing when it is no
/// regular file, cannot be read, or holds more than `limit` bytes.
std::optional<std::string> readIn(int folder, const std::string& name, size_t limit);
/// The record `recordName` in the folder open as `folder`, and its text: nothing when it is
/// not a whole record of this program's, by the name that its copy's name gives it.
std::optional<std::pair<std::string, SaveCopyRecord>> readRecordIn(int folder,
                                                                   const std::string& recordName);

/// Whether the record's copy, named in the folder open as `folder`, holds the bytes the record
/// says it holds; the copy's bytes, when it does.
std::optional<std::string> wholeCopy(int folder, const SaveCopyRecord& record);
/// Removes a record and then its copy, in the folder open as `folder`: a copy without its
/// record is never offered. Whether both are gone.
bool removeRecordAndCopy(int folder, const std::string& recordName, const std::string& copyName);
/// removeRecordAndCopy for a record whose file was found whole, once the file's bytes are on
/// the disk: a Put Back killed before its sync leaves the file whole only in memory, and the
/// copy is the one whole version that a loss of power would leave. Whether both are gone; a
/// file that cannot be synced keeps them.
bool retireOnceSynced(int folder, const std::string& recordName, const std::string& copyName,
                      const std::string& document);

/// The records in the copies folder of one file, as a write of that file finds them before it
/// writes: it holds the file locked, so no other write of it runs.
class SaveRecords {
public:
    /// The records of `target`, by its path, or by the device and inode of `st` (the file the
    /// path stands for, when it exists).
    static SaveRecords of(const std::string& target, const struct stat* st);
    SaveRecords(SaveRecords&& other) noexcept;
    SaveRecords& operator=(SaveRecords&&) = delete;
    SaveRecords(const SaveRecords&) = delete;
    SaveRecords& operator=(const SaveRecords&) = delete;
    ~SaveRecords();

    bool empty() const { return mRecords.empty(); }
    /// Readies the records for a write of `bytes` over the file, which holds `now` (nothing
    /// when it does not exist or cannot be read). A record whose file is whole as its save
    /// left it is retired. Each other names `bytes` as the content being written: the file
    /// written whole is then whole to it too, and a write killed part-way leaves it offering
    /// its copy as before. False, with errno, when a record could not be rewritten: the write
    /// must not go on, since the record would be offered over the file it writes.
    bool expect(const std::optional<std::string>& now, std::string_view bytes);
    /// Whether one of the records keeps a whole copy of the document the file stands for: the
    /// file is the part-written one it was offered for, or its copy's content. A write in place
    /// then makes no copy of its own, which would hold the part-written bytes.
    bool keepCopy() const { return mKeepsCopy; }
    /// The file is whole: every record goes, and its copy.
    void retire();

private:
    struct Found {
        std::string recordName;
        SaveCopyRecord record;
    };
    SaveRecords(int folder, std::string folderPath, std::vector<Found> records);

    int mFolder = -1;
    std::string mFolderPath;
    std::vector<Found> mRecords;
    bool mKeepsCopy = false;
};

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
