#pragma once

// The texts the program's messages and questions show: that a command failed, what a file
// that was read lacked or held beyond the document, the limit of players, the screen too small,
// the question before Save writes over a file another program changed, and the offer of the
// copy that a save cut off left. Each is written
// here once and shown near the command that shows it: the platform only reports what went
// wrong.

#include <string>

/// The program's messages.
namespace Messages {

/// A file to read was not chosen, or could not be read (Open).
inline constexpr const char* ProblemWithFile = "Problem with file ...";
/// A file to write was not chosen, or could not be written (Save, Save As, Export Data, Save
/// as Picture).
inline constexpr const char* ProblemCreatingFile = "Problem creating file ...";
/// The preferences file could not be written, at start-up or at quit.
inline constexpr const char* PreferencesNotKept =
    "The preferences could not be saved: the next start will not remember the last file used.";
/// Page Setup, when printing cannot be loaded.
inline constexpr const char* PrintingWentWrong = "Sorry something went wrong with printing";
/// Print of the spider plot: its drawing on the page failed.
inline constexpr const char* SomethingReallyBad =
    "Something really bad happened, but I don't know what.";
/// Print of the force field: the drawing on the page failed.
inline constexpr const char* UnableToPrint = "Sorry unable to print";
/// Any Print: the printer or the PDF file did not take the page (and the graph's drawing
/// failed).
inline constexpr const char* PageNotPrinted = "The page could not be printed.";

/// A confirmed page setup (Page Setup, or Print's first page setup) that could not be saved in
/// the print-settings file at `path`: the folder or the disk did not take it. It holds for
/// this run, and the print goes on.
inline std::string PageSetupNotSaved(const std::string& path)
{
    return "The page setup could not be saved in \"" + path +
           "\": the next start will not remember it.";
}
/// The same, when what stands at `path` cannot be a page setup's file (a folder, a pipe, a
/// device, a link that leads nowhere, a file that cannot be read or one far too large), which
/// is never replaced.
inline std::string PageSetupNotSavedOverOther(const std::string& path)
{
    return "The page setup was not saved: \"" + path +
           "\" holds something else, which has been left as it is. The next start will not "
           "remember this page setup.";
}

/// Open: the chosen file's first line is not a data file's.
inline constexpr const char* WrongKindOfFile =
    "Sorry, this doesn't seem to be the right kind of file ...";
/// Open: the document stands, but the file ended before it did.
inline constexpr const char* FileEndedEarly =
    "This file ends early and may be damaged: what it lacks has been left empty.";
/// Open: the document stands, and the file went on after it.
inline constexpr const char* TextAfterEnd =
    "This file goes on after the end of the document: what follows it has not been read, and "
    "saving will leave it out.";
/// Open from the menu, and the start-up's "Open existing": the document's database is missing.
inline constexpr const char* DatabaseMissingAtOpen = "Can't find assocaite database file.";
inline constexpr const char* DatabaseMissingAtStartUp = "Can't find associated database file.";

/// Every command that adds a player, when the document holds the most it can.
inline constexpr const char* PlayerLimit = "You have reached the limit of 50 players";

/// Start-up, on a small screen.
inline constexpr const char* ScreenTooSmall =
    "This is best viewed at greater than 800x600 resolution...";

/// Save, before it writes over the document's file that another program changed: the question,
/// its explanation and its two answers.
inline std::string ChangedOnDisk(const std::string& fileName)
{
    return "\"" + fileName + "\" has been changed by another program since it was opened or saved.";
}
inline constexpr const char* ChangedOnDiskExplanation =
    "Replace it with this document? \"No\" keeps the file as it is on the disk, and this "
    "document as it is, unsaved.";

/// Save, Save As: another copy of the program kept the file busy, writing it, all the while
/// this save waited.
inline std::string SavingElsewhere(const std::string& documentPath)
{
    return "\"" + documentPath +
           "\" is being saved by another window of Kestrix. This document was not saved, and "
           "the file is as that window leaves it: save again once it has finished.";
}
/// Save, Save As, of a file written in place: the whole copy of it that must be kept first
/// could not be made.
inline std::string SaveCopyNotMade(const std::string& documentPath, const std::string& copies,
                                   const std::string& reason)
{
    return "\"" + documentPath +
           "\" was not saved and is unchanged. It is rewritten in place, "
           "and a whole copy of it must first be kept in \"" +
           copies + "\", which failed" + (reason.empty() ? std::string(".") : ": " + reason + ".");
}
inline constexpr const char* ChangedOnDiskReplace = "Replace";
inline constexpr const char* ChangedOnDiskKeep = "No";

/// Start-up, and Open before it reads a file: a save that rewrote a file in place was cut off
/// (the program killed, the machine stopped) and left the file part new and part old, with a
/// whole copy of the document as it was before. The question, its explanation and its three
/// answers; "Later" (also Escape and the close box) leaves both files for the next start, and
/// Open then reads neither.
inline std::string UnfinishedSave(const std::string& documentPath)
{
    return "The last save of \"" + documentPath +
           "\" was cut off before it finished: the file may hold part of the new document and "
           "part of the old.";
}
inline std::string UnfinishedSaveExplanation(const std::string& copyPath)
{
    return "A whole copy of the document as it was before that save is kept in \"" + copyPath +
           "\". \"Put Back\" puts the copy in the file's place. \"Keep File\" leaves the file "
           "as it is and deletes the copy. \"Later\" leaves both, opens neither and asks again "
           "next time.";
}
inline constexpr const char* UnfinishedSavePutBack = "Put Back";
inline constexpr const char* UnfinishedSaveKeepFile = "Keep File";
inline constexpr const char* UnfinishedSaveLater = "Later";
/// Open, and start-up: another copy of the program is writing the file, or offering or putting
/// back its copy; the file is not read.
inline std::string UnfinishedSaveElsewhere(const std::string& documentPath)
{
    return "Another window of Kestrix is saving \"" + documentPath +
           "\" or putting back its copy after a save that was cut off. The file is left "
           "unread: open it once that window has finished.";
}
/// "Put Back" answered, but the file was saved whole since the question came (by another
/// window): nothing is put back over it.
inline std::string UnfinishedSaveSavedSince(const std::string& documentPath)
{
    return "\"" + documentPath +
           "\" has been saved whole since this question came: nothing was put back over it, "
           "and its copy is no longer kept.";
}
/// "Put Back" worked, but the copy could not be deleted afterwards.
inline std::string CopyPutBackNotDeleted(const std::string& documentPath,
                                         const std::string& copyPath)
{
    return "\"" + documentPath + "\" is restored. Its copy \"" + copyPath +
           "\" could not be deleted; it will not be offered again, and you may delete it.";
}
/// The copy could not be put back, or not deleted: both files stay as they are, and the next
/// start asks again.
inline std::string CopyNotPutBack(const std::string& documentPath)
{
    return "The copy could not be put back: \"" + documentPath +
           "\" is as it was, and the copy is kept until the next start.";
}
inline std::string CopyNotDeleted(const std::string& copyPath)
{
    return "The copy \"" + copyPath + "\" could not be deleted: the next start will ask again.";
}

/// The sliders window, closed other than by its "Close" button while it holds positions not yet
/// kept: the question, its explanation and its three answers.
inline constexpr const char* SlidersUnkept = "Keep the positions you changed in the sliders?";
inline constexpr const char* SlidersUnkeptExplanation =
    "\"Discard\" closes the window and leaves every player where it was.";
inline constexpr const char* SlidersKeep = "Keep";
inline constexpr const char* SlidersDiscard = "Discard";
inline constexpr const char* SlidersGoBack = "Cancel";

} // namespace Messages
