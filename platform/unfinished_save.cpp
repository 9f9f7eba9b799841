// Finding the copies that writes in place killed part-way left behind, putting one back, or
// letting it go (unfinished_save.h; the copies are made in save_copy.cpp).

#include "platform/unfinished_save.h"

#include "platform/internal/file_write_p.h"
#include "platform/internal/save_copy_p.h"
#include "platform/internal/services_p.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

/// The largest record read: a path and four short lines.
constexpr size_t kMostRecord = 64 * 1024;
/// The largest file compared with a copy: as large as a write in place keeps.
constexpr size_t kMostCompared = 256u * 1024 * 1024;

// The whole content of an open file, read from its start; nothing when a read fails or it
// holds more than `limit` bytes.
std::optional<std::string> readWhole(int fd, size_t limit)
{
    std::string bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n =
            detail::services().pread(fd, chunk, sizeof chunk, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || bytes.size() + static_cast<size_t>(std::max<ssize_t>(n, 0)) > limit)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

// The regular file `name` in the folder open as `folder`, read whole.
std::optional<std::string> readIn(int folder, const std::string& name, size_t limit)
{
    const int fd =
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        bytes = readWhole(fd, limit);
    (void)detail::services().close(fd);
    return bytes;
}

std::vector<std::string> namesIn(int folder)
{
    std::vector<std::string> names;
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        (void)::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

bool holds(std::string_view bytes, uint64_t size, const std::string& hash)
{
    return bytes.size() == size && detail::contentHash(bytes) == hash;
}

bool removeIn(int folder, const std::string& name)
{
    return ::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT;
}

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
    const int folder = ::open(folderPath->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return found;
    std::set<std::string> copies;
    std::vector<std::string> records;
    for (std::string& name : namesIn(folder)) {
        if (detail::isSaveRecordName(name))
            records.push_back(std::move(name));
        else if (detail::isSaveCopyName(name))
            copies.insert(std::move(name));
    }
    for (const std::string& recordName : records) {
        const std::optional<std::string> text = readIn(folder, recordName, kMostRecord);
        const std::optional<detail::SaveCopyRecord> record =
            text ? detail::readSaveCopyRecord(*text) : std::nullopt;
        // A record this program did not write is left as it is.
        if (!record || detail::saveRecordNameFor(record->copyName) != recordName)
            continue;
        copies.erase(record->copyName);
        const int lock = detail::lockAbandoned(folder, record->copyName);
        if (lock < 0) {
            // A record outlives its copy only where the copy was taken away by hand.
            struct stat st {};
            if (::fstatat(folder, record->copyName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
                errno == ENOENT)
                (void)removeIn(folder, recordName);
            continue;
        }
        // The write that held the copy may have finished, and removed its record, in the
        // moment before the lock.
        if (readIn(folder, recordName, kMostRecord) != text) {
            (void)detail::services().close(lock);
            continue;
        }
        const std::optional<std::string> copy = readWhole(lock, kMostCompared);
        const std::optional<std::string> now = File(record->document).readAll(kMostCompared);
        // A copy that is not what it was made as can put nothing back; a file that holds the
        // new content, or still the old, is whole.
        const bool offered = copy && holds(*copy, record->oldSize, record->oldHash) &&
                             !(now && (holds(*now, record->newSize, record->newHash) ||
                                       holds(*now, record->oldSize, record->oldHash)));
        if (offered) {
            found.push_back(UnfinishedSave(File(record->document),
                                           File(*folderPath + "/" + record->copyName),
                                           *folderPath + "/" + recordName, lock));
            continue;
        }
        (void)removeIn(folder, recordName);
        (void)removeIn(folder, record->copyName);
        (void)detail::services().close(lock);
    }
    // Copies without a record: a write killed while it made its copy had not touched its file.
    for (const std::string& name : copies) {
        const int lock = detail::lockAbandoned(folder, name);
        if (lock < 0)
            continue;
        (void)removeIn(folder, name);
        (void)detail::services().close(lock);
    }
    // And the temporary files of records that a write killed while it wrote one left.
    detail::removeAbandonedTemporaries(folder);
    (void)::close(folder);
    return found;
}

UnfinishedSave::UnfinishedSave(File document, File copy, std::string record, int lock)
    : mDocument(std::move(document)), mCopy(std::move(copy)), mRecord(std::move(record)),
      mLock(lock)
{
}

UnfinishedSave::UnfinishedSave(UnfinishedSave&& other) noexcept
    : mDocument(std::move(other.mDocument)), mCopy(std::move(other.mCopy)),
      mRecord(std::move(other.mRecord)), mLock(std::exchange(other.mLock, -1))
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

bool UnfinishedSave::putBack()
{
    if (mLock < 0)
        return false;
    const std::optional<std::string> copy = readWhole(mLock, kMostCompared);
    return copy && mDocument.writeAll(*copy) && forget();
}

bool UnfinishedSave::forget()
{
    if (mLock < 0)
        return false;
    // The record first: a copy without one is never offered.
    const bool gone = (::unlink(mRecord.c_str()) == 0 || errno == ENOENT) &&
                      (::unlink(mCopy.absolutePath().c_str()) == 0 || errno == ENOENT);
    if (gone) {
        (void)detail::services().close(std::exchange(mLock, -1));
        return true;
    }
    return false;
}

} // namespace platform
