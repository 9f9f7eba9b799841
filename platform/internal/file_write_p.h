#pragma once

// The steps that writing a whole file is made of, shared by the write itself (file_write.cpp),
// the clean-up of what a killed write left (file_temporaries.cpp) and the copy kept while a file
// is rewritten in place (save_copy.cpp).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/files.h"

namespace platform::detail {

/// The most of a file that is read whole to be kept or compared: the old bytes a write in place
/// keeps to put back, and a copy or a file that a record of a copy is checked against.
constexpr size_t kMostWholeFile = 256u * 1024 * 1024;

/// The whole content of an open file, read from its start; nothing when a read fails, or (with
/// errno EFBIG) when it holds more than `limit` bytes.
std::optional<std::string> readWhole(int fd, size_t limit = kMostWholeFile);

/// Every byte at `offset`, across short writes and interrupted calls; false when the disk took
/// only part of them.
bool writeFully(int fd, std::string_view bytes, off_t offset);
/// Waits until the file's bytes are on the disk; false when the disk says they are not.
bool syncToDisk(int fd);
/// Closes the file and says whether the close, too, went well.
bool closeFile(int fd);
/// A path's folder and its last name; the folder of a bare name is the current one.
std::pair<std::string, std::string> splitPath(const std::string& path);

/// A new regular file in the folder open as `folder`, named `prefix`, `randomLength` random
/// letters and digits, then `suffix`, made with `mode` for this write alone. It is open for writing
/// and locked (flock) before it is handed out, and its name still names it then: a file of this
/// kind that nobody holds locked belongs to a process that died. -1 with errno when none can
/// be made; `name` is its name within the folder.
int makeLockedFile(int folder, std::string_view prefix, std::string_view suffix, mode_t mode,
                   std::string& name, size_t randomLength = 6);
/// A temporary file for a write, beside the file it stands in for, open for writing and locked.
/// Where the file system has them it has no name (O_TMPFILE), so that a write killed before
/// nameTemporary leaves nothing behind; `name` is then empty. Elsewhere it is makeLockedFile's
/// with a name that isTemporaryName.
int makeTemporary(int folder, mode_t mode, std::string& name);
/// Gives the temporary file open as `fd` a name in `folder` (one that isTemporaryName), when it
/// has none yet, so that it can be renamed over the file it replaces. It stays locked as long
/// as `fd`, or a copy of it, is open. False with errno when it cannot be named.
bool nameTemporary(int folder, int fd, std::string& name);
/// The file `name` in the folder open as `folder`, open and locked by this process, when it is
/// a regular file of this user's with one name that no other process holds locked; -1 when
/// not. While the descriptor stays open no save of another process can take it.
int lockAbandoned(int folder, const std::string& name);
/// Whether the name `name` in `folder` still names the file open as `fd`.
bool stillNamed(int folder, const std::string& name, int fd);

/// Whether `part` is what makeLockedFile puts between a name's prefix and suffix: `length`
/// letters or digits.
bool isRandomPart(std::string_view part, size_t length = 6);
/// Whether `name` is the name of a temporary file that a write makes beside the file it
/// replaces: ".kestrix-write-", sixteen letters or digits and "~", a name that nobody gives a
/// file of their own.
bool isTemporaryName(std::string_view name);
/// Removes every temporary file in the folder open as `folder` that a write killed before it
/// finished left behind: only the files isTemporaryName and lockAbandoned take, so that no
/// file of a running save, another user's, or one of another name is touched.
void removeAbandonedTemporaries(int folder);

/// Holds the file `target` locked (flock with `how`: LOCK_EX for a write, LOCK_SH for a read)
/// against the writes of other processes of the program, waiting up to kLockWait for one that
/// holds it to finish. The lock is taken on the file the name stands for once it is locked: a
/// write that replaced the file in the meantime is waited for, and then its file is locked. The
/// descriptor, open for reading (for writing alone where the user may not read the file),
/// holds the lock until it is closed; -1 with errno ENOENT when
/// there is no file, EWOULDBLOCK when another process kept it locked all that while.
int lockDocument(const std::string& target, int how);
/// The file at `path` open for reading, or for writing alone where the user may write it but
/// not read it, with `flags` besides; -1 when it cannot be opened either way.
int openDocument(const std::string& path, int flags);
/// How long a write waits for another process's write of the same file, in milliseconds.
constexpr int kLockWaitMs = 3000;

/// The stamp of the file `st` describes.
FileStamp stampOf(const struct stat& st);
/// What the system says of `error`, in words.
std::string errorText(int error);

/// What a write checks once it holds the file locked, before a byte of it changes: the file
/// the path stands for, open as `locked` (-1 when there is none). False leaves the file as it
/// is, and the write ends Changed.
using WriteCheck = std::function<bool(int locked)>;
/// File::writeAll's write of `path`, with `check` (none: no check) made under the lock.
WriteResult writeFile(const std::string& path, std::string_view bytes, const WriteCheck& check);

/// How a write through a temporary file ended.
enum class TemporaryOutcome { Written, Failed, FolderRefused };
/// Writes `bytes` to a temporary file beside `target`, synced, and renames it over `target`,
/// taking the owner, group and mode of `old` (the file it replaces, when there is one).
/// FolderRefused when the folder lets this user make no file in it or replace none.
TemporaryOutcome writeThroughTemporary(const std::string& target, const struct stat* old,
                                       std::string_view bytes);

} // namespace platform::detail
