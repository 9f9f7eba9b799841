#include "spider/PrintSettings.h"

#include "app/frmMain.h"

#include "platform/dialogs.h"
#include "platform/files.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr const char* kPrintSettingsFile = "KestrixPrint.dat";
// Far more than any page setup's string: a larger file is none of ours, and is not read.
constexpr size_t kPrintSettingsLimit = 64 * 1024;

// What stands at the print-settings file's place.
enum class Found {
    Nothing,  ///< no file: the state before the first page setup
    Settings, ///< a setup string, or an empty file (which gives the defaults)
    Damaged,  ///< a file read whole that holds something else: taken as no file, and replaced
              ///< by the next confirmed page setup
    Other,    ///< what cannot be a page setup's file, which is taken as no file and left alone
};

struct Stored {
    Found found = Found::Nothing;
    std::string text; ///< the setup string when Settings
};

Stored look(const platform::File& f)
{
    // A link that leads nowhere is the user's own: a write would make the file it names.
    if (f.isBrokenLink())
        return {Found::Other, {}};
    if (!f.exists())
        return {};
    // A folder, a pipe or a device is refused before it is read, a file larger than the limit
    // without reading it, and a read that fails gives nothing: none of them is replaced.
    std::optional<std::string> bytes = f.readAll(kPrintSettingsLimit);
    if (!bytes)
        return {Found::Other, {}};
    // A settings file that was damaged, or written by another version, is of no use to the
    // program any more: the user's next confirmed page setup takes its place.
    if (!bytes->empty() && !platform::PrinterSetup::isSetupString(*bytes))
        return {Found::Damaged, {}};
    return {Found::Settings, std::move(*bytes)};
}

void tellOnce(bool& told, const std::string& message)
{
    if (told)
        return;
    told = true;
    platform::MsgBox(message);
}

// Saves the setup's settings in `f` after a confirmed page-setup dialog. What stands there is
// looked at again first, since the dialog gave time for it to change.
void save(const platform::File& f, const platform::PrinterSetup& setup, bool& toldNotSaved)
{
    if (look(f).found == Found::Other) {
        tellOnce(toldNotSaved, Messages::PageSetupNotSavedOverOther(f.absolutePath()));
        return;
    }
    if (!f.writeAll(setup.setupString())) {
        tellOnce(toldNotSaved, Messages::PageSetupNotSaved(f.absolutePath()));
        return;
    }
    toldNotSaved = false;
}

} // namespace

void RunPageSetup(platform::PrinterSetup& setup, bool& toldNotSaved)
{
    if (!platform::PrintingAvailable()) {
        platform::MsgBox(Messages::PrintingWentWrong);
        return;
    }
    const std::optional<platform::File> f = platform::File::preferencesFile(kPrintSettingsFile);
    // Without a preferences folder (no home) the page setup holds for this run alone.
    if (!f) {
        (void)setup.pageSetupDialog();
        return;
    }
    setup.setSetupString(look(*f).text);
    if (setup.pageSetupDialog())
        save(*f, setup, toldNotSaved);
}

void LoadPrintSettings(platform::PrinterSetup& setup, bool& toldNotSaved)
{
    const std::optional<platform::File> f = platform::File::preferencesFile(kPrintSettingsFile);
    // Without a preferences folder (no home) nothing is kept: the page is printed as the page
    // setup of this run left it.
    if (!f)
        return;
    const Stored stored = look(*f);
    if (stored.found == Found::Settings) {
        setup.setSetupString(stored.text);
        return;
    }
    // As before the first page setup; a cancelled page setup does not cancel the print.
    if (setup.pageSetupDialog())
        save(*f, setup, toldNotSaved);
}

bool PrintPage(platform::PrintedPage& page, const std::function<void(platform::Graphics&)>& draw,
               std::string_view drawingFailure, std::optional<platform::DrawingSize> wholeDrawing)
{
    const platform::PrintResult result =
        wholeDrawing ? page.print(draw, *wholeDrawing) : page.print(draw);
    switch (result) {
    case platform::PrintResult::Printed:
        return true;
    case platform::PrintResult::DrawingThrew:
        platform::MsgBox(drawingFailure);
        return false;
    case platform::PrintResult::NotDelivered:
        platform::MsgBox(Messages::PageNotPrinted);
        return false;
    case platform::PrintResult::NotStarted:
        break;
    }
    return false;
}

std::string PrintJobName(std::string_view window)
{
    const std::string& document = frmMain::instance().InFileName;
    std::string name(window);
    if (!document.empty())
        name += " - " + document;
    return name;
}
