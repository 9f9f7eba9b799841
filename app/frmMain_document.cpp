// How a change of the document reaches the views: every command that changes it ends here, so
// that no view goes on showing, or picking from, a document that is no longer there.

#include "app/frmMain.h"

#include "app/Companions.h"

#include <algorithm>
#include <utility>

void frmMain::DocumentChanged(DocumentView own, RepaintOrder order)
{
    // Painted first, the command's own view is painted at once: a repaint asked for later
    // would wait behind the others already asked for.
    if (order == RepaintOrder::OwnViewFirst)
        RefreshCompanionCanvas(own, true);
    Canvas1->refresh();
    Canvas2->refresh();
    RefreshSwingometer(true);
    if (order == RepaintOrder::SpiderPlotFirst)
        RefreshCompanionCanvas(own);
    // The views that did not make the change follow it too.
    for (const DocumentView view : {DocumentView::ForceField, DocumentView::Graph})
        if (view != own)
            RefreshCompanionCanvas(view);
    RefreshTable();
}

void RefreshCompanionCanvas(DocumentView view, bool now)
{
    platform::Canvas* canvas = nullptr;
    switch (view) {
    case DocumentView::ForceField:
        canvas = ForceFieldCanvas();
        break;
    case DocumentView::Graph:
        canvas = GraphCanvas();
        break;
    case DocumentView::SpiderPlot:
        break;
    }
    if (!canvas)
        return;
    if (now)
        canvas->refreshNow();
    else
        canvas->refresh();
}

void frmMain::ReplaceDocument(Document fresh)
{
    static_cast<Document&>(*this) = std::move(fresh);
}

void frmMain::DocumentReplaced()
{
    for (int32_t i = 0; i <= NumPlayer; ++i)
        Player[i].Identity = ++mLastIdentity;
    RebuildSliders();
    DocumentChanged();
}

void frmMain::AppendPlayer()
{
    NumPlayer += 1;
    Current = NumPlayer;
    Player[Current] = ::Player{};
    Player[Current].Identity = ++mLastIdentity;
    Player[Current].LinkMain = true;
    CurrentIsNew = true;
}

bool frmMain::DeletePlayer(int32_t c)
{
    const int32_t n = NumPlayer;
    if (c < 1 || c > n || n > kPlayerLimit)
        return false;
    for (int32_t i = c; i <= n - 1; ++i) {
        Player[i] = Player[i + 1];
        for (int32_t j = 0; j <= c - 1; ++j)
            Links[i][j] = Links[i + 1][j];
        for (int32_t j = c; j <= n - 1; ++j)
            Links[i][j] = Links[i + 1][j + 1];
    }
    for (int32_t i = 0; i <= c - 1; ++i)
        for (int32_t j = c; j <= n - 1; ++j)
            Links[i][j] = Links[i][j + 1];
    for (int32_t k = 0; k <= kPlayerLimit; ++k) {
        Links[n][k] = 0;
        Links[k][n] = 0;
    }
    NumPlayer = n - 1;
    return true;
}

int32_t frmMain::IndexOfPlayer(uint64_t identity) const
{
    if (identity == 0) // no player's
        return -1;
    for (int32_t i = 0; i <= std::min(NumPlayer, kPlayerLimit); ++i)
        if (Player[i].Identity == identity)
            return i;
    return -1;
}
