#pragma once

// The print-settings file "KestrixPrint.dat" in the user's configuration folder: the page setup
// kept from one run to the next. One set of rules for the spider plot, the force field and the
// graph, each on the printer setup it uses.

#include "app/Messages.h"

#include "platform/printing.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

/// Page Setup: the file's settings (a new setup's defaults when there are none) in the
/// page-setup dialog; the file is rewritten when the dialog is confirmed. Without a preferences
/// folder (no home) the dialog starts from the setup as it is, which keeps its choice for this
/// run alone.
///
/// A file that holds anything but a setup string or nothing (damaged, or written by another
/// version) is taken as no file, and replaced by the confirmed setup. What stands at the
/// file's place and cannot be a page setup's file (a folder, a pipe, a device, a link that
/// leads nowhere, a file that cannot be read or one far larger than any page setup) is taken
/// as no file too, and is never read further, replaced or removed. A confirmed setup that
/// cannot be saved holds for this run: the user is told, with the file's path, unless
/// `toldNotSaved` says they were told in this run already (see
/// frmMain::PageSetupNotSavedTold).
void RunPageSetup(platform::PrinterSetup& setup, bool& toldNotSaved);

/// What Print does before its print dialog: loads the file's settings, or when there are none
/// (as RunPageSetup takes them) first shows the page-setup dialog for the setup as it is and
/// saves its choice when confirmed, as RunPageSetup does. The print always goes on: neither a
/// cancelled page setup nor a file that cannot be read or written stops it. Without a
/// preferences folder (no home) the setup stays as this run's Page Setup left it.
void LoadPrintSettings(platform::PrinterSetup& setup, bool& toldNotSaved);

/// Prints `page` with `draw` and tells the user when nothing was printed: `drawingFailure`
/// when the drawing failed, "The page could not be printed." when the printer or the file did
/// not take the page. True when the page was printed. With `wholeDrawing`, `draw` draws a
/// drawing of that size, which the page shows whole (PrintedPage::print); without it, `draw`
/// lays itself out over the printable area.
bool PrintPage(platform::PrintedPage& page, const std::function<void(platform::Graphics&)>& draw,
               std::string_view drawingFailure = Messages::PageNotPrinted,
               std::optional<platform::DrawingSize> wholeDrawing = std::nullopt);

/// The name of a print job of the window titled `window`: the title and the document's file
/// name ("Force Field Analysis - budget.dat"), the title alone for a document never saved.
std::string PrintJobName(std::string_view window);
