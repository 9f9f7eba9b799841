#pragma once

// The steps that writing a whole file is made of, shared by the write itself (file_write.cpp),
// the clean-up of what a killed write left (file_temporaries.cpp) and the copy kept while a file
// is rewritten in place (save_copy.cpp).

#include <string>
#include <string_view>
#include <utility>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform::detail {

/// Every byte at `offset`, across short writes and interrupted calls; false when the disk took
/// only part of them.
bool writeFully(int fd, std::string_view bytes, off_t offset);
/// Waits until the file's bytes are on the disk; false when the disk says they are not.
bool syncToDisk(int fd);
/// Closes the file and says whether the close, too, went well.
bool closeFile(int fd);
/// A path's folder and its last name; the folder of a bare name is the current one.
std::pair<std::string, std::string> splitPath(const std::string& path);

/// A new regular file in the folder open as `folder`, named `prefix`, six random letters and
/// digits, then `suffix`, made with `mode` for this write alone. It is open for writing and
/// locked (flock) before it is handed out, and its name still names it then: a file of this
/// kind that nobody holds locked belongs to a process that died. -1 with errno when none can
/// be made; `name` is its name within the folder.
int makeLockedFile(int folder, std::string_view prefix, std::string_view suffix, mode_t mode,
                   std::string& name);
/// A temporary file for a write, beside the file it stands in for: makeLockedFile with a name
/// that isTemporaryName.
int makeTemporary(int folder, mode_t mode, std::string& name);
/// The file `name` in the folder open as `folder`, open and locked by this process, when it is
/// a regular file of this user's with one name that no other process holds locked; -1 when
/// not. While the descriptor stays open no save of another process can take it.
int lockAbandoned(int folder, const std::string& name);
/// Whether the name `name` in `folder` still names the file open as `fd`.
bool stillNamed(int folder, const std::string& name, int fd);

/// Whether `part` is what makeLockedFile puts between a name's prefix and suffix.
bool isRandomPart(std::string_view part);
/// Whether `name` is the name of a temporary file that a write makes beside the file it
/// replaces: ".kestrix-" and six letters or digits, nothing more.
bool isTemporaryName(std::string_view name);
/// Removes every temporary file in the folder open as `folder` that a write killed before it
/// finished left behind: only the files isTemporaryName and lockAbandoned take, so that no
/// file of a running save, another user's, or one of another name is touched.
void removeAbandonedTemporaries(int folder);

/// How a write through a temporary file ended.
enum class TemporaryOutcome { Written, Failed, FolderRefused };
/// Writes `bytes` to a temporary file beside `target`, synced, and renames it over `target`,
/// taking the owner, group and mode of `old` (the file it replaces, when there is one).
/// FolderRefused when the folder lets this user make no file in it or replace none.
TemporaryOutcome writeThroughTemporary(const std::string& target, const struct stat* old,
                                       std::string_view bytes);

} // namespace platform::detail
