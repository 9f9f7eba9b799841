// The print-settings file "KestrixPrint.dat" as Print and Page Setup read it. Print loads a
// file that holds a setup string, or nothing, without a question, into the settings it
// describes or the defaults; a file that holds anything else it takes as no file: it asks for
// the page setup and saves a confirmed one in the file's place. A file larger than any page
// setup is none of the program's: Print asks for the page setup and does not save it over the
// file, which the user is told once. A confirmed Page Setup then starts from the stored
// settings (the defaults for a file too large) and stores them where it may, and the file it
// writes loads back to exactly them. Nothing but such a store ever changes the file.

#include "spider/PrintSettings.h"

#include "app/Messages.h"

#include "tests/fuzz/fuzz_support.h"

#include "platform/files.h"
#include "platform/testing.h"

#include <cstddef>
#include <cstdint>

using fuzzsupport::Check;
namespace pt = platform::testing;

namespace {

// The largest print-settings file that Print reads: a larger one is none of the program's.
constexpr size_t kLargestRead = 64 * 1024;

platform::File settingsFile()
{
    fuzzsupport::StartPlatform();
    const std::optional<platform::File> folder = platform::File::preferencesFolder();
    Check(folder.has_value(), "no preferences folder");
    return folder->child("KestrixPrint.dat");
}

// The modals one command showed.
struct Asked {
    int pageSetups = 0;
    int messages = 0;
};

// Answers the page-setup dialog by confirming it, and takes the message that the settings were
// not saved over what stands at the file's place; any other modal fails the input.
void answer(Asked& asked, const std::string& notSaved)
{
    asked = {};
    pt::setModalHandler([&asked, notSaved](const pt::ModalRequest& r) {
        if (r.kind == pt::ModalRequest::Kind::PageSetup) {
            ++asked.pageSetups;
            return pt::ModalAnswer::button(1);
        }
        if (r.kind != pt::ModalRequest::Kind::Message || r.message != notSaved)
            fuzzsupport::Fail("Print or Page Setup showed: \"" + r.message + r.title + "\"");
        ++asked.messages;
        return pt::ModalAnswer::button(1);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const platform::File file = settingsFile();
    static platform::PrinterSetup setup;
    static platform::PrinterSetup reloaded;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(file.writeAll(bytes), "cannot store the input as the print-settings file");
    const std::string notSaved = Messages::PageSetupNotSavedOverOther(file.absolutePath());
    const bool fits = bytes.size() <= kLargestRead;
    const bool ours = fits && (bytes.empty() || platform::PrinterSetup::isSetupString(bytes));

    fuzzsupport::StartPlatform();
    // Kept beyond the input, as the handler that counts into it is.
    static Asked asked;
    answer(asked, notSaved);
    bool told = false;
    LoadPrintSettings(setup, told);
    if (ours) {
        Check(asked.pageSetups == 0 && asked.messages == 0,
              "Print asked about a file that holds a page setup");
        fuzzsupport::CheckRestoredOrDefaults(setup, bytes);
        Check(file.readAll() == bytes, "Print changed the print-settings file");
    } else if (fits) {
        Check(asked.pageSetups == 1 && asked.messages == 0 && !told,
              "Print did not take a file that holds no page setup as none, or did not save "
              "quietly over it");
        Check(file.readAll() == setup.setupString(),
              "Print did not store its page setup over a file that holds none");
    } else {
        Check(asked.pageSetups == 1 && asked.messages == 1 && told,
              "Print did not take a file too large as none, or did not say that it could not "
              "save over it");
        Check(file.readAll() == bytes, "Print changed a file too large");
    }

    answer(asked, notSaved);
    const std::string expected =
        fits ? setup.setupString() : platform::PrinterSetup().setupString();
    RunPageSetup(setup, told);
    Check(asked.pageSetups == 1 && asked.messages == 0,
          "Page Setup asked other than its dialog, or said again what the user was told");
    Check(setup.setupString() == expected, "Page Setup started from other settings");
    if (!fits) {
        Check(file.readAll() == bytes, "Page Setup saved over a file too large");
        return 0;
    }
    Check(file.readAll() == expected, "Page Setup stored other settings than it holds");
    fuzzsupport::StartPlatform();
    bool toldAgain = false;
    LoadPrintSettings(reloaded, toldAgain);
    Check(reloaded.setupString() == expected, "the stored settings load back to other ones");
    return 0;
}
