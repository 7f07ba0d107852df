// What in-place text editing needs of the document control: the popup window and the focus.
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_popup_edit_text.h"

IdtpTextPopup* TdtpDocument::TextPopup()
{
    if (!FTextPopup)
        FTextPopup = std::make_unique<TdtpTextPopupDialog>(this);
    return FTextPopup.get();
}

void TdtpDocument::FocusControl()
{
    setFocus(Qt::OtherFocusReason);
}
