// The graph's menu commands: the Show menu, Page Setup, Print and Save as Picture.

#include "graph/graph.h"

#include "app/ExportFiles.h"
#include "app/frmMain.h"

#include "spider/PrintSettings.h"
#include "spider/ShowCommands.h"

#include "platform/dialogs.h"
#include "platform/picture.h"

#include <memory>

void graph::_ShowMakeEasier_Action()
{
    RunShowTransform(frmMain::instance(), ShowTransform::MakeEasier, DocumentView::Graph);
}

void graph::_ShowMakeHarder_Action()
{
    RunShowTransform(frmMain::instance(), ShowTransform::MakeHarder, DocumentView::Graph);
}

void graph::_ShowMorePolarized_Action()
{
    RunShowTransform(frmMain::instance(), ShowTransform::MorePolarized, DocumentView::Graph);
}

void graph::_ShowSwingometer_Action()
{
    ToggleSwingometer(frmMain::instance());
}

void graph::_FilePageSetup_Action()
{
    RunPageSetup(p, frmMain::instance().PageSetupNotSavedTold);
}

void graph::_FilePrint_Action()
{
    p = platform::PrinterSetup();
    LoadPrintSettings(p, frmMain::instance().PageSetupNotSavedTold);
    const std::unique_ptr<platform::PrintedPage> page =
        platform::OpenPrinterDialog(p, PrintJobName(title()));
    if (!page)
        return;
    // Laid out as the canvas shows it, at the screen's scales, and scaled as a whole to the
    // page. The window's scales stay those of the last paint, which the next press converts
    // with.
    const int32_t W = cGraph->width();
    const int32_t H = cGraph->height();
    PrintPage(
        *page,
        [this, W, H](platform::Graphics& g) {
            DrawGraph(g, GraphMapping::screen(W, H), GraphTarget::Printed);
        },
        Messages::PageNotPrinted, platform::DrawingSize{W, H});
}

void graph::_FileSaveaspicture_Action()
{
    // The printed drawing at the scales of the last paint, into a picture of the canvas's
    // size.
    platform::Picture pic(cGraph->width(), cGraph->height());
    DrawGraph(pic.graphics(), mapping(), GraphTarget::Printed);
    SavePictureFile(pic);
}
