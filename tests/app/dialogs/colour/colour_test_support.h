#pragma once
// The colour pages start afresh in every test, from black, with scripted services.
#include "app/dialogs/colour/colour_pages.h"
#include "app/services/colour/picked_color.h"
#include "tests/app/support/app_test_support.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

namespace colourtest {

class ColourPagesTest : public apptest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        FreeColourPages();
        svc::SetPickedColor(0);
        svc::SetPickedColorTarget(0);
    }
    void TearDown() override
    {
        FreeColourPages();
        ServicesTest::TearDown();
    }
};

// Types the text into the field and leaves it (or presses Enter).
inline void Enter(QLineEdit* edit, const QString& text, bool leave)
{
    edit->setText(text);
    if (leave) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
        QCoreApplication::processEvents();
    } else {
        QTest::keyClick(edit, Qt::Key_Return);
    }
}

} // namespace colourtest
