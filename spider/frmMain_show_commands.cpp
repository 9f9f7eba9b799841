// The main window's Show menu: the whole-map commands and the swing-o-meter switch.

#include "app/frmMain.h"

#include "spider/ShowCommands.h"

void frmMain::_ShowMakeEasier_Action()
{
    RunShowTransform(*this, ShowTransform::MakeEasier, DocumentView::SpiderPlot);
}

void frmMain::_ShowMakeHarder_Action()
{
    RunShowTransform(*this, ShowTransform::MakeHarder, DocumentView::SpiderPlot);
}

void frmMain::_ShowMorePolarized_Action()
{
    RunShowTransform(*this, ShowTransform::MorePolarized, DocumentView::SpiderPlot);
}

void frmMain::_ShowSwingometer_Action()
{
    ToggleSwingometer(*this);
}
