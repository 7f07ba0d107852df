// In-place editing of the text shapes: the document hands keys and mouse presses to the shape
// being edited, which passes them to its line editor or ends the edit.
#include "engine/shape/dtp_shape_document.h"
#include "engine/text/dtp_text_base_shape.h"
#include "engine/text/dtp_text_editor.h"
#include "engine/text/dtp_text_popup.h"

// A refused edit is reported back to the document as cancelled. Caret positions are built before
// the editor starts, and an editor that already exists is kept but takes the present text as the
// one to return to.
void TdtpTextBaseShape::BeginEdit()
{
    IdtpShapeDocument* document = Document();
    if (!AllowEdit()) {
        if (document)
            document->EndShapeEdit(false);
        return;
    }
    BuildCharPositions();
    if (!FEditor) {
        FEditor = std::make_unique<TdtpTextEditor>(*this, FText);
        FEditor->LineEdit().SetText(FText);
    } else {
        FEditor->SetSavedText(FText);
    }
    if (IdtpTextPopup* popup = document ? document->TextPopup() : nullptr) {
        const QString text = popup->Execute(FText);
        // The popup's event loop may have ended the edit already.
        if (!FEditor)
            return;
        FEditor->LineEdit().SetText(text);
    }
    Invalidate();
    if (document)
        document->FocusControl();
}

void TdtpTextBaseShape::EndEdit(bool accept)
{
    if (!FEditor)
        return;
    // The saved text is copied out before the editor that holds it is destroyed. Only a cancelled
    // edit writes the text; an accepted one leaves it as it stands.
    const QString saved = FEditor->SavedText();
    FEditor.reset();
    if (!accept)
        SetText(saved);
    Invalidate();
}

void TdtpTextBaseShape::EditKeyDown(int& key, unsigned shift)
{
    IdtpShapeDocument* document = Document();
    // Keys that end the edit go through the document and return, so the line editor doesn't see
    // them. Enter accepts a single-line text but reaches the line editor in a multi-line one.
    switch (key) {
    case ekCancel:
    case ekEscape:
        if (document)
            document->EndShapeEdit(false);
        return;
    case ekEnter:
        // Multi-line text takes Enter as a new line.
        if (MultiLine())
            break;
        [[fallthrough]];
    case ekTab:
    case ekExecute:
    case ekF2:
        if (document)
            document->EndShapeEdit(true);
        return;
    default:
        break;
    }
    if (FEditor)
        FEditor->LineEdit().KeyDown(key, shift);
}

void TdtpTextBaseShape::EditKeyPress(QChar& key)
{
    if (FEditor)
        FEditor->LineEdit().KeyPress(key);
}

void TdtpTextBaseShape::EditKeyUp(int& key, unsigned shift)
{
    if (FEditor)
        FEditor->LineEdit().KeyUp(key, shift);
}

void TdtpTextBaseShape::EditMouseDown(bool left, bool right, bool shift, bool ctrl, int x, int y)
{
    (void)left, (void)right, (void)shift, (void)ctrl;
    IdtpShapeDocument* document = Document();
    // A press outside the shape accepts the edit; one inside changes nothing here.
    if (document && document->EditedShape() == this && !HitTest(QPoint(x, y)))
        document->EndShapeEdit(true);
}

void TdtpTextBaseShape::EditDblClick()
{
    if (FEditor)
        FEditor->LineEdit().SelectAll();
}

void TdtpTextBaseShape::PaintHandles(QPainter& canvas)
{
    // The shape being edited shows its editor in place of the sizing handles.
    if (FEditor && Document() && Document()->EditedShape() == this)
        FEditor->Paint(canvas);
    else
        TdtpEffectShape::PaintHandles(canvas);
}
