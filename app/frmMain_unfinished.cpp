// The offer of what a save cut off left behind: the file part new and part old, and a whole
// copy of the document as it was before. At start-up every such save is offered, and at Open
// the one of the file about to be read, so that a file is not read as a document while its
// whole copy waits elsewhere.

#include "app/frmMain.h"

#include "app/Messages.h"

#include "platform/dialogs.h"
#include "platform/unfinished_save.h"

bool frmMain::OfferUnfinishedSaves(const platform::File* only)
{
    bool allAnswered = true;
    for (platform::UnfinishedSave& save : platform::UnfinishedSave::find()) {
        if (only && !save.isOf(*only))
            continue;
        platform::MessageDialog question;
        question.icon = 1;
        question.title = "Save";
        question.message = Messages::UnfinishedSave(save.document().absolutePath());
        question.explanation = Messages::UnfinishedSaveExplanation(save.copy().absolutePath());
        question.actionButton.caption = Messages::UnfinishedSavePutBack;
        question.alternateActionButton.visible = true;
        question.alternateActionButton.caption = Messages::UnfinishedSaveKeepFile;
        question.cancelButton.caption = Messages::UnfinishedSaveLater;
        // The file as it stands holds part of a document that was never whole: the copy is
        // the one whole document there is.
        question.defaultAnswer = platform::MessageDialog::Result::Action;
        switch (question.showModal()) {
        case platform::MessageDialog::Result::Action:
            if (!save.putBack())
                platform::MsgBox(Messages::CopyNotPutBack(save.document().absolutePath()));
            break;
        case platform::MessageDialog::Result::Alternate:
            if (!save.forget())
                platform::MsgBox(Messages::CopyNotDeleted(save.copy().absolutePath()));
            break;
        case platform::MessageDialog::Result::Cancel:
            allAnswered = false;
            break;
        }
    }
    return allAnswered;
}
