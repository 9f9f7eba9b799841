// Finding the copies that writes in place killed part-way left behind, putting one back, or
// letting it go (unfinished_save.h; the copies are made in save_copy.cpp).

#include "platform/unfinished_save.h"

#include "platform/internal/file_write_p.h"
#include "platform/internal/save_copy_p.h"
#include "platform/internal/services_p.h"

#include <cerrno>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool holds(std::string_view bytes, uint64_t size, const std::string& hash)
{
    return bytes.size() == size && detail::contentHash(bytes) == hash;
}

// Whether the file the record names is whole: it holds the content its write was to put
// there, or still the copy's.
bool isWhole(const std::optional<std::string>& now, const detail::SaveCopyRecord& record)
{
    return now && (holds(*now, record.newSize, record.newHash) ||
                   holds(*now, record.oldSize, record.oldHash));
}

// Whether another process holds the file `name` in `folder` locked.
bool isLockedElsewhere(int folder, const std::string& name)
{
    const int fd =
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    (void)::close(fd);
    return locked;
}

std::optional<std::string> stateOf(const std::optional<std::string>& now)
{
    return now ? std::optional<std::string>(detail::contentHash(*now)) : std::nullopt;
}

struct OpenFolder {
    explicit OpenFolder(const std::string& path)
        : fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~OpenFolder()
    {
        if (fd >= 0)
            (void)::close(fd);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int fd;
};

} // namespace

std::optional<File> UnfinishedSave::copiesFolder()
{
    if (const std::optional<std::string> folder = detail::saveCopiesFolder())
        return File(*folder);
    return std::nullopt;
}

std::vector<UnfinishedSave> UnfinishedSave::find()
{
    std::vector<UnfinishedSave> found;
    const std::optional<std::string> folderPath = detail::saveCopiesFolder();
    if (!folderPath)
        return found;
    const OpenFolder folder(*folderPath);
    if (folder.fd < 0)
        return found;
    std::set<std::string> copies;
    std::vector<std::string> records;
    for (std::string& name : detail::namesIn(folder.fd)) {
        if (detail::isSaveRecordName(name))
            records.push_back(std::move(name));
        else if (detail::isSaveCopyName(name))
            copies.insert(std::move(name));
    }
    for (const std::string& recordName : records) {
        const auto read = detail::readRecordIn(folder.fd, recordName);
        if (!read)
            continue;
        const auto& [text, record] = *read;
        copies.erase(record.copyName);
        const std::string copyPath = *folderPath + "/" + record.copyName;
        const int lock = detail::lockAbandoned(folder.fd, record.copyName);
        if (lock < 0) {
            struct stat st {};
            if (::fstatat(folder.fd, record.copyName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
                errno == ENOENT) {
                // A record outlives its copy only where the copy was taken away by hand.
                (void)detail::removeRecordAndCopy(folder.fd, recordName, record.copyName);
            } else if (isLockedElsewhere(folder.fd, record.copyName)) {
                found.push_back(UnfinishedSave(File(record.document), File(copyPath),
                                               *folderPath + "/" + recordName, text, std::nullopt,
                                               -1));
            }
            continue;
        }
        // The write that held the copy may have finished, and removed its record, in the
        // moment before the lock.
        const auto again = detail::readRecordIn(folder.fd, recordName);
        const std::optional<std::string> copy = detail::readWhole(lock);
        if (!again || again->first != text || !copy ||
            !holds(*copy, record.oldSize, record.oldHash)) {
            // A copy that is not what it was made as can put nothing back; it is left where it
            // is, with whatever it still holds of the document.
            (void)detail::services().close(lock);
            continue;
        }
        const std::optional<std::string> now =
            File(record.document).readAll(detail::kMostWholeFile);
        // A whole file is offered nothing; its record goes once the file is on the disk.
        if (isWhole(now, record)) {
            (void)detail::retireOnceSynced(folder.fd, recordName, record.copyName, record.document);
            (void)detail::services().close(lock);
            continue;
        }
        found.push_back(UnfinishedSave(File(record.document), File(copyPath),
                                       *folderPath + "/" + recordName, text, stateOf(now), lock));
    }
    // Copies without a record: a write killed while it made its copy had not touched its file.
    for (const std::string& name : copies) {
        const int lock = detail::lockAbandoned(folder.fd, name);
        if (lock < 0)
            continue;
        (void)detail::services().unlinkat(folder.fd, name.c_str());
        (void)detail::services().close(lock);
    }
    // And the temporary files of records that a write killed while it wrote one left.
    detail::removeAbandonedTemporaries(folder.fd);
    return found;
}

UnfinishedSave::UnfinishedSave(File document, File copy, std::string record, std::string recordText,
                               std::optional<std::string> state, int lock)
    : mDocument(std::move(document)), mCopy(std::move(copy)), mRecord(std::move(record)),
      mRecordText(std::move(recordText)), mState(std::move(state)), mLock(lock)
{
}

UnfinishedSave::UnfinishedSave(UnfinishedSave&& other) noexcept
    : mDocument(std::move(other.mDocument)), mCopy(std::move(other.mCopy)),
      mRecord(std::move(other.mRecord)), mRecordText(std::move(other.mRecordText)),
      mState(std::move(other.mState)), mLock(std::exchange(other.mLock, -1))
{
}

UnfinishedSave& UnfinishedSave::operator=(UnfinishedSave&& other) noexcept
{
    if (this != &other) {
        if (mLock >= 0)
            (void)detail::services().close(mLock);
        mDocument = std::move(other.mDocument);
        mCopy = std::move(other.mCopy);
        mRecord = std::move(other.mRecord);
        mRecordText = std::move(other.mRecordText);
        mState = std::move(other.mState);
        mLock = std::exchange(other.mLock, -1);
    }
    return *this;
}

UnfinishedSave::~UnfinishedSave()
{
    if (mLock >= 0)
        (void)detail::services().close(mLock);
}

bool UnfinishedSave::isOf(const File& f) const
{
    if (f.absolutePath() == mDocument.absolutePath())
        return true;
    const std::optional<FileStamp> a = f.stamp();
    const std::optional<FileStamp> b = mDocument.stamp();
    return a && b && a->device == b->device && a->inode == b->inode;
}

bool UnfinishedSave::isStillUnfinished()
{
    if (mLock < 0)
        return false;
    const OpenFolder folder(mCopy.parent().absolutePath());
    const std::string recordName = File(mRecord).name();
    const auto read = detail::readRecordIn(folder.fd, recordName);
    if (!read || read->first != mRecordText)
        return false;
    const std::optional<std::string> now = mDocument.readAll(detail::kMostWholeFile);
    if (isWhole(now, read->second)) {
        (void)detail::retireOnceSynced(folder.fd, recordName, read->second.copyName,
                                       read->second.document);
        return false;
    }
    mState = stateOf(now);
    return true;
}

UnfinishedSave::PutBackResult UnfinishedSave::putBack()
{
    if (mLock < 0)
        return PutBackResult::Failed;
    const std::optional<detail::SaveCopyRecord> record = detail::readSaveCopyRecord(mRecordText);
    const std::optional<std::string> copy = detail::readWhole(mLock);
    if (!record || !copy || !holds(*copy, record->oldSize, record->oldHash))
        return PutBackResult::Failed;
    const std::string folderPath = mCopy.parent().absolutePath();
    const std::string recordName = File(mRecord).name();
    // Under the file's lock: the record still as it was (no write of the file retired it or
    // named content of its own in it), and the file still as it was found.
    const WriteResult result = detail::writeFile(mDocument.absolutePath(), *copy, [&](int locked) {
        const OpenFolder folder(folderPath);
        const auto read = detail::readRecordIn(folder.fd, recordName);
        if (!read || read->first != mRecordText)
            return false;
        if (locked < 0)
            return !mState;
        return stateOf(detail::readWhole(locked)) == mState;
    });
    if (result.outcome == WriteResult::Outcome::Changed)
        return PutBackResult::Changed;
    if (!result)
        return PutBackResult::Failed;
    // The write retired the record and its copy; a copy that could not be removed then is
    // tried once more.
    const OpenFolder folder(folderPath);
    const bool gone =
        detail::removeRecordAndCopy(folder.fd, recordName, mCopy.name()) && folder.fd >= 0;
    (void)detail::services().close(std::exchange(mLock, -1));
    return gone ? PutBackResult::PutBack : PutBackResult::PutBackCopyKept;
}

bool UnfinishedSave::forget()
{
    if (mLock < 0)
        return false;
    // Under the file's lock: a write of the file running in another process may keep this
    // copy as its own (SaveRecords::expect), and the copy goes only once that write is done.
    // A write that finished retired the record, and there is nothing left to forget.
    const int locked = detail::lockDocument(mDocument.absolutePath(), LOCK_EX);
    if (locked < 0 && errno != ENOENT)
        return false;
    const OpenFolder folder(mCopy.parent().absolutePath());
    const std::string recordName = File(mRecord).name();
    const auto read = detail::readRecordIn(folder.fd, recordName);
    const bool gone =
        !read || read->first != mRecordText ||
        (folder.fd >= 0 && detail::removeRecordAndCopy(folder.fd, recordName, mCopy.name()));
    if (locked >= 0)
        (void)::close(locked);
    if (gone)
        (void)detail::services().close(std::exchange(mLock, -1));
    return gone;
}

} // namespace platform
