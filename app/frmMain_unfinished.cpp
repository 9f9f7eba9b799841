// The offer of what a save cut off left behind: the file part new and part old, and a whole
// copy of the document as it was before. At start-up every such save is offered, and at Open
// the one of the file about to be read, so that a file is not read as a document while its
// whole copy waits elsewhere.

#include "app/frmMain.h"

#include "app/Messages.h"

#include "platform/dialogs.h"
#include "platform/unfinished_save.h"

namespace {

// The question for `save`; its answer.
platform::MessageDialog::Result AskUnfinishedSave(const platform::UnfinishedSave& save)
{
    platform::MessageDialog question;
    question.icon = 1;
    question.title = "Save";
    question.message = Messages::UnfinishedSave(save.document().absolutePath());
    question.explanation = Messages::UnfinishedSaveExplanation(save.copy().absolutePath());
    question.actionButton.caption = Messages::UnfinishedSavePutBack;
    question.alternateActionButton.visible = true;
    question.alternateActionButton.caption = Messages::UnfinishedSaveKeepFile;
    question.cancelButton.caption = Messages::UnfinishedSaveLater;
    // The file as it stands holds part of a document that was never whole: the copy is the
    // one whole document there is.
    question.defaultAnswer = platform::MessageDialog::Result::Action;
    return question.showModal();
}

// Offers `save` until it is answered; false when it is left for later.
bool OfferUnfinishedSave(platform::UnfinishedSave& save)
{
    using PutBack = platform::UnfinishedSave::PutBackResult;
    const std::string document = save.document().absolutePath();
    // Each question is asked of the file as it is when the question comes, and asked afresh
    // when the file changes while it is shown.
    while (save.isStillUnfinished()) {
        switch (AskUnfinishedSave(save)) {
        case platform::MessageDialog::Result::Action:
            switch (save.putBack()) {
            case PutBack::PutBack:
                return true;
            case PutBack::PutBackCopyKept:
                platform::MsgBox(
                    Messages::CopyPutBackNotDeleted(document, save.copy().absolutePath()));
                return true;
            case PutBack::Changed:
                if (!save.isStillUnfinished()) {
                    platform::MsgBox(Messages::UnfinishedSaveSavedSince(document));
                    return true;
                }
                continue;
            case PutBack::Failed:
                platform::MsgBox(Messages::CopyNotPutBack(document));
                return true;
            }
            return true;
        case platform::MessageDialog::Result::Alternate:
            if (!save.forget())
                platform::MsgBox(Messages::CopyNotDeleted(save.copy().absolutePath()));
            return true;
        case platform::MessageDialog::Result::Cancel:
            return false;
        }
    }
    return true;
}

} // namespace

bool frmMain::OfferUnfinishedSaves(const platform::File* only)
{
    bool allAnswered = true;
    for (platform::UnfinishedSave& save : platform::UnfinishedSave::find()) {
        if (only && !save.isOf(*only))
            continue;
        // Another window is writing the file, or offering its copy: the file may be part
        // written until it is done, and the answer is that window's.
        if (save.isHeldElsewhere()) {
            platform::MsgBox(Messages::UnfinishedSaveElsewhere(save.document().absolutePath()));
            allAnswered = false;
            continue;
        }
        allAnswered = OfferUnfinishedSave(save) && allAnswered;
    }
    return allAnswered;
}
