// The copy a write in place keeps of the old file, and its record (internal/save_copy_p.h).

#include "platform/internal/save_copy_p.h"

#include "platform/internal/file_write_p.h"
#include "platform/internal/services_p.h"

#include <QByteArrayView>
#include <QCryptographicHash>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::detail {

namespace {

constexpr std::string_view kRecordHeader = "Kestrix save copy";
constexpr std::string_view kRecordSuffix = ".record";
/// The largest record read: a path and four short lines.
constexpr size_t kMostRecord = 64 * 1024;
/// The most of a file's name that a copy's name takes, in bytes: with the six letters and the
/// dash it stays well inside the 255 bytes a name may have.
constexpr size_t kMostNameInCopy = 200;

// The file's name as a copy's name holds it: control characters (a name may hold a line break)
// become "_", and a long name is cut, at the start of a UTF-8 sequence.
std::string nameForCopy(const std::string& document)
{
    std::string name = splitPath(document).second;
    for (char& c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            c = '_';
    }
    if (name.size() > kMostNameInCopy) {
        size_t cut = kMostNameInCopy;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name;
}

// Makes `path` and the folders above it that are missing, private to this user.
bool makeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A size as the program writes it: digits without a leading zero.
std::optional<uint64_t> number(std::string_view text)
{
    if (text.size() > 1 && text.front() == '0')
        return std::nullopt;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "<size> <hash>"
bool readSizeAndHash(std::string_view line, uint64_t& size, std::string& hash)
{
    const size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return false;
    const std::optional<uint64_t> n = number(line.substr(0, space));
    hash = line.substr(space + 1);
    if (!n || hash.size() != 64)
        return false;
    size = *n;
    return true;
}

} // namespace

std::optional<std::string> saveCopiesFolder()
{
    std::string state;
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    if (stateHome && stateHome[0] == '/') {
        state = stateHome;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return std::nullopt;
        state = std::string(home) + "/.local/state";
    }
    return state + "/kestrix/save-copies";
}

std::string contentHash(std::string_view bytes)
{
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Sha256);
    return hash.toHex().toStdString();
}

std::string writeSaveCopyRecord(const SaveCopyRecord& record)
{
    // The path comes last and runs to the end, since a path may hold any byte but NUL.
    std::string text(kRecordHeader);
    text += '\n' + record.copyName + '\n';
    text += std::to_string(record.oldSize) + ' ' + record.oldHash + '\n';
    text += std::to_string(record.newSize) + ' ' + record.newHash + '\n';
    text += record.document;
    return text;
}

std::optional<SaveCopyRecord> readSaveCopyRecord(std::string_view text)
{
    std::string_view lines[4];
    for (std::string_view& line : lines) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        line = text.substr(0, end);
        text.remove_prefix(end + 1);
    }
    SaveCopyRecord record;
    record.copyName = lines[1];
    record.document = text;
    if (lines[0] != kRecordHeader || !isSaveCopyName(record.copyName) ||
        !readSizeAndHash(lines[2], record.oldSize, record.oldHash) ||
        !readSizeAndHash(lines[3], record.newSize, record.newHash) || record.document.empty() ||
        record.document.front() != '/')
        return std::nullopt;
    return record;
}

bool isSaveRecordName(std::string_view name)
{
    return name.size() > kRecordSuffix.size() &&
           name.substr(name.size() - kRecordSuffix.size()) == kRecordSuffix &&
           isRandomPart(name.substr(0, name.size() - kRecordSuffix.size()));
}

std::string saveRecordNameFor(std::string_view copyName)
{
    return std::string(copyName.substr(0, copyName.find('-'))) + std::string(kRecordSuffix);
}

bool isSaveCopyName(std::string_view name)
{
    // A name that climbs out of the folder, or names another folder's file, is none of ours.
    const size_t dash = name.find('-');
    return dash != std::string_view::npos && dash + 1 < name.size() &&
           isRandomPart(name.substr(0, dash)) && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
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
    (void)closeFile(fd);
    return bytes;
}

std::optional<std::pair<std::string, SaveCopyRecord>> readRecordIn(int folder,
                                                                   const std::string& recordName)
{
    std::optional<std::string> text = readIn(folder, recordName, kMostRecord);
    std::optional<SaveCopyRecord> record = text ? readSaveCopyRecord(*text) : std::nullopt;
    // A record this program did not write is left as it is.
    if (!record || saveRecordNameFor(record->copyName) != recordName)
        return std::nullopt;
    return std::make_pair(std::move(*text), std::move(*record));
}

std::optional<std::string> wholeCopy(int folder, const SaveCopyRecord& record)
{
    std::optional<std::string> copy = readIn(folder, record.copyName, kMostWholeFile);
    if (!copy || copy->size() != record.oldSize || contentHash(*copy) != record.oldHash)
        return std::nullopt;
    return copy;
}

bool removeRecordAndCopy(int folder, const std::string& recordName, const std::string& copyName)
{
    const auto gone = [folder](const std::string& name) {
        return services().unlinkat(folder, name.c_str()) == 0 || errno == ENOENT;
    };
    // The record first: a copy without one is never offered.
    const bool removed = gone(recordName) && gone(copyName);
    (void)::fsync(folder);
    return removed;
}

bool retireOnceSynced(int folder, const std::string& recordName, const std::string& copyName,
                      const std::string& document)
{
    // A file this user may write but not read is synced all the same.
    const int fd = openDocument(document, 0);
    if (fd < 0)
        return false;
    const bool synced = services().fsync(fd) == 0;
    (void)::close(fd);
    return synced && removeRecordAndCopy(folder, recordName, copyName);
}

SaveRecords SaveRecords::of(const std::string& target, const struct stat* st)
{
    const std::optional<std::string> folderPath = saveCopiesFolder();
    const int folder =
        folderPath ? ::open(folderPath->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    std::vector<Found> records;
    if (folder < 0)
        return SaveRecords(-1, {}, {});
    for (std::string& name : namesIn(folder)) {
        if (!isSaveRecordName(name))
            continue;
        std::optional<std::pair<std::string, SaveCopyRecord>> read = readRecordIn(folder, name);
        if (!read)
            continue;
        SaveCopyRecord& record = read->second;
        struct stat named {};
        const bool same =
            record.document == target || (st && ::stat(record.document.c_str(), &named) == 0 &&
                                          named.st_dev == st->st_dev && named.st_ino == st->st_ino);
        if (same)
            records.push_back(Found{std::move(name), std::move(record)});
    }
    return SaveRecords(folder, *folderPath, std::move(records));
}

SaveRecords::SaveRecords(int folder, std::string folderPath, std::vector<Found> records)
    : mFolder(folder), mFolderPath(std::move(folderPath)), mRecords(std::move(records))
{
}

SaveRecords::SaveRecords(SaveRecords&& other) noexcept
    : mFolder(std::exchange(other.mFolder, -1)), mFolderPath(std::move(other.mFolderPath)),
      mRecords(std::move(other.mRecords)), mKeepsCopy(other.mKeepsCopy)
{
}

SaveRecords::~SaveRecords()
{
    if (mFolder >= 0)
        (void)::close(mFolder);
}

bool SaveRecords::expect(const std::optional<std::string>& now, std::string_view bytes)
{
    const std::optional<std::string> nowHash =
        now ? std::optional<std::string>(contentHash(*now)) : std::nullopt;
    const std::string newHash = contentHash(bytes);
    std::vector<Found> kept;
    for (Found& found : mRecords) {
        SaveCopyRecord& record = found.record;
        const bool whole = now && ((now->size() == record.newSize && *nowHash == record.newHash) ||
                                   (now->size() == record.oldSize && *nowHash == record.oldHash));
        const bool copyWhole = wholeCopy(mFolder, record).has_value();
        // A record whose file holds what its save wrote stands for nothing any more: kept, it
        // would be offered over this write, were it killed part-way.
        if (whole && !(now->size() == record.oldSize && *nowHash == record.oldHash && copyWhole) &&
            retireOnceSynced(mFolder, found.recordName, record.copyName, record.document))
            continue;
        // Content the record already counts as whole (a copy put back) needs no rewrite, which
        // a copies folder that takes no change would refuse.
        const bool known = (bytes.size() == record.newSize && newHash == record.newHash) ||
                           (bytes.size() == record.oldSize && newHash == record.oldHash);
        if (!known) {
            record.newSize = bytes.size();
            record.newHash = newHash;
            if (writeThroughTemporary(mFolderPath + "/" + found.recordName, nullptr,
                                      writeSaveCopyRecord(record)) != TemporaryOutcome::Written)
                return false;
        }
        mKeepsCopy = mKeepsCopy || copyWhole;
        kept.push_back(std::move(found));
    }
    mRecords = std::move(kept);
    return true;
}

void SaveRecords::retire()
{
    for (const Found& found : mRecords)
        (void)removeRecordAndCopy(mFolder, found.recordName, found.record.copyName);
    mRecords.clear();
}

std::optional<SaveCopy> SaveCopy::make(const std::string& document, std::string_view old,
                                       std::string_view bytes)
{
    const std::optional<std::string> folderPath = saveCopiesFolder();
    if (!folderPath || !makeFolders(*folderPath))
        return std::nullopt;
    const int folder = ::open(folderPath->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return std::nullopt;
    std::string copyName;
    const int fd = makeLockedFile(folder, {}, "-" + nameForCopy(document), 0600, copyName);
    if (fd < 0) {
        (void)::close(folder);
        return std::nullopt;
    }
    SaveCopyRecord record;
    record.copyName = copyName;
    record.oldSize = old.size();
    record.oldHash = contentHash(old);
    record.newSize = bytes.size();
    record.newHash = contentHash(bytes);
    record.document = document;
    // The record only once the copy is whole: a record always names a whole copy.
    const bool made =
        writeFully(fd, old, 0) && syncToDisk(fd) &&
        writeThroughTemporary(*folderPath + "/" + saveRecordNameFor(copyName), nullptr,
                              writeSaveCopyRecord(record)) == TemporaryOutcome::Written;
    if (!made) {
        const int error = errno;
        (void)services().unlinkat(folder, copyName.c_str());
        (void)closeFile(fd);
        (void)::close(folder);
        errno = error;
        return std::nullopt;
    }
    (void)::close(folder);
    return SaveCopy(*folderPath, std::move(copyName), fd);
}

SaveCopy::SaveCopy(std::string folder, std::string copyName, int fd)
    : mFolder(std::move(folder)), mCopyName(std::move(copyName)), mFd(fd)
{
}

SaveCopy::SaveCopy(SaveCopy&& other) noexcept
    : mFolder(std::move(other.mFolder)), mCopyName(std::move(other.mCopyName)),
      mFd(std::exchange(other.mFd, -1))
{
}

SaveCopy::~SaveCopy()
{
    if (mFd >= 0)
        (void)closeFile(mFd);
}

void SaveCopy::remove()
{
    const int folder = ::open(mFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    (void)removeRecordAndCopy(folder, saveRecordNameFor(mCopyName), mCopyName);
    (void)::close(folder);
}

} // namespace platform::detail
