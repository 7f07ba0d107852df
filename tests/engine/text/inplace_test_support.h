#pragma once
// Shared by the in-place editing tests: a stand-in document that knows the edited shape, ends the
// edit as the document does, and answers the text popup from a script.
#include "engine/text/dtp_line_edit.h"
#include "engine/text/dtp_text_base_shape.h"
#include "engine/text/dtp_text_editor.h"
#include "engine/text/dtp_text_popup.h"
#include "tests/engine/text/text_test_support.h"

#include <optional>
#include <utility>
#include <vector>

namespace inplacetest {

// Returns Answer (or the text it was given) and records what it was shown.
class TScriptedPopup : public IdtpTextPopup {
public:
    QString Execute(const QString& text) override
    {
        Shown.push_back(text);
        return Answer ? *Answer : text;
    }
    std::optional<QString> Answer;
    std::vector<QString> Shown;
};

class TEditDocument : public texttest::TFontDocument {
public:
    TdtpShape* EditedShape() const override { return Edited; }
    void EndShapeEdit(bool accept) override
    {
        Ends.push_back(accept);
        if (TdtpShape* shape = std::exchange(Edited, nullptr))
            shape->EndEdit(accept);
    }
    IdtpTextPopup* TextPopup() override { return UsePopup ? &Popup : nullptr; }
    void FocusControl() override { ++Focused; }

    // Enters in-shape editing on shape as the document does.
    void Edit(TdtpTextBaseShape& shape)
    {
        shape.SetDocument(this);
        Edited = &shape;
        shape.BeginEdit();
    }

    TdtpShape* Edited = nullptr;
    std::vector<bool> Ends;
    bool UsePopup = false;
    TScriptedPopup Popup;
    int Focused = 0;
};

// A key with or without Shift.
struct TKey {
    int Code;
    bool Shift = false;
};

inline void Press(TdtpTextBaseShape& shape, const std::vector<TKey>& keys)
{
    for (TKey k : keys) {
        int code = k.Code;
        shape.EditKeyDown(code, k.Shift ? TdtpLineEdit::kShift : 0u);
    }
}

inline void Type(TdtpTextBaseShape& shape, const QString& text)
{
    for (QChar c : text)
        shape.EditKeyPress(c);
}

} // namespace inplacetest
