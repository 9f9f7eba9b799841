// The record of a copy kept while a file is written in place, from bytes. What it accepts names
// one plain name in the copies folder and a file by its absolute path, with two sizes and hashes,
// and is written back to the same bytes.

#include "platform/internal/save_copy_p.h"

#include "tests/fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<platform::detail::SaveCopyRecord> record =
        platform::detail::readSaveCopyRecord(text);
    if (!record)
        return 0;
    Check(platform::detail::isSaveCopyName(record->copyName), "the copy's name is none of ours");
    Check(record->copyName.find('/') == std::string::npos, "the copy's name leaves its folder");
    Check(record->copyName != "." && record->copyName != "..", "the copy's name is a folder");
    Check(!record->document.empty() && record->document.front() == '/',
          "the file is not named by its absolute path");
    Check(record->oldHash.size() == 64 && record->newHash.size() == 64, "a hash is cut");
    Check(platform::detail::writeSaveCopyRecord(*record) == text,
          "the record is written back to other bytes");
    return 0;
}
