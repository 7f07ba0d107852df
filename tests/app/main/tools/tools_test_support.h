#pragma once
// The main window with its tool controls bound, and typing into its boxes by name.
#include "app/widgets/color_picker_button.h"
#include "app/widgets/track_bar.h"
#include "app/widgets/value_box.h"
#include "tests/app/main/support/main_test_support.h"

#include <QLineEdit>
#include <QTest>

namespace toolstest {

class ToolsTest : public maintest::MainWindowTest {
protected:
    int Pos(const char* name) const { return C<TTrackBar>(name)->Position(); }
    void Move(const char* name, int position) const { C<TTrackBar>(name)->SetPosition(position); }
    QString Text(const char* name) const { return C<QLineEdit>(name)->text(); }
    TColor Color(const char* name) const { return C<TColorPickerButton>(name)->SelectionColor(); }
    void Pick(const char* name, TColor color) const { C<TColorPickerButton>(name)->SetSelectionColor(color); }
    void Click(const char* name) const { C<QAbstractButton>(name)->click(); }
    // Types into an emptied box, then presses Return.
    void Type(const char* box, const QString& keys) const
    {
        auto* edit = C<QLineEdit>(box);
        edit->clear();
        QTest::keyClicks(edit, keys);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

} // namespace toolstest
