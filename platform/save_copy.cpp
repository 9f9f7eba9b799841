// The copy a write in place keeps of the old file, and its record (internal/save_copy_p.h).

#include "platform/internal/save_copy_p.h"

#include "platform/internal/file_write_p.h"

#include <QByteArrayView>
#include <QCryptographicHash>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::detail {

namespace {

constexpr std::string_view kRecordHeader = "Kestrix save copy";
constexpr std::string_view kRecordSuffix = ".record";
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

std::optional<uint64_t> number(std::string_view text)
{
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
    const size_t dash = name.find('-');
    return dash != std::string_view::npos && dash + 1 < name.size() &&
           isRandomPart(name.substr(0, dash));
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
        (void)::unlinkat(folder, copyName.c_str(), 0);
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
    // The record first: a copy without one is never offered.
    (void)::unlinkat(folder, saveRecordNameFor(mCopyName).c_str(), 0);
    (void)::unlinkat(folder, mCopyName.c_str(), 0);
    (void)::fsync(folder);
    (void)::close(folder);
}

} // namespace platform::detail
