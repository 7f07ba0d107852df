// The real message box and the choosers' filters: a box belongs to the modal window that is running,
// and a question whose Yes destroys something is not answered by Enter.
#include "app/services/outside_world.h"
#include "tests/app/support/app_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// Opens real modal boxes and answers them with key presses from a timer, then checks the answer
// and the box's parent; a separate table checks how filter strings are turned into Qt's form. Show
// blocks the test, so whatever inspects the box runs inside its event loop.
class RealMessageBoxTest : public apptest::ServicesTest {};

} // namespace

TEST_F(RealMessageBoxTest, BelongsToTheRunningDialogAndEnterTakesTheDefault)
{
    const struct {
        const char* name;
        svc::TMsgButtons buttons;
        Qt::Key key;
        int answer;
    } cases[] = {
        {"a question", svc::TMsgButtons::YesNo, Qt::Key_Return, svc::mrYes},
        {"a question that destroys", svc::TMsgButtons::YesNoDefaultNo, Qt::Key_Return, svc::mrNo},
        {"a question that destroys, Esc", svc::TMsgButtons::YesNoDefaultNo, Qt::Key_Escape, svc::mrNo},
        {"a note", svc::TMsgButtons::Ok, Qt::Key_Return, svc::mrOk},
    };
    const std::shared_ptr<svc::IMessageService> real = svc::RealServices().Messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
        dialog.open();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        QPointer<QWidget> parent;
        bool seen = false;
        // Answers the box once it runs, as the user's key would.
        QTimer answer;
        // At the first ticks the active modal window may still be the dialog, so the cast gives
        // null and the timer tries again. Once a box is found, seen keeps later ticks from
        // pressing a key twice.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || seen)
                return;
            seen = true;
            parent = box->parentWidget();
            QTest::keyClick(box, c.key);
        });
        // Has to start before Show, which returns only after the box is closed.
        answer.start(10);
        EXPECT_EQ(real->Show(svc::TMsgKind::Confirmation, QStringLiteral("Replace it?"), c.buttons),
                  c.answer);
        EXPECT_TRUE(seen);
        EXPECT_EQ(parent, &dialog) << "the box lies over the dialog that raised it";
        dialog.close();
    }
    EXPECT_EQ(svc::DialogParent(), nullptr) << "no modal window and no main window";
}

TEST(QtFileFilter, PatternsFollowEachDescriptionOnce)
{
    const struct {
        const char* filter;
        const char* qt;
    } cases[] = {
        {"Frescola Files (*.ywq)|*.ywq", "Frescola Files (*.ywq)"},
        {"Frescola Files|*.ywq", "Frescola Files (*.ywq)"},
        {"Pictures (*.png;*.JPG)|*.png;*.jpg", "Pictures (*.png *.jpg)"},
        {"TIFF Image(*.tiff,*.tif)|*.tiff;*.tif", "TIFF Image (*.tiff *.tif)"},
        // Another group is part of the description.
        {"Windows bitmap (*.bmp)|*.bmp;*.dib", "Windows bitmap (*.bmp) (*.bmp *.dib)"},
        {"Graphic formats(*.*)|*.bmp;*.PNG;", "Graphic formats(*.*) (*.bmp *.PNG)"},
        {"All (*.*)|*.*|Projects (*.ywq)|*.ywq|", "All (*.*);;Projects (*.ywq)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(svc::QtFileFilter(QString::fromLatin1(c.filter)), QString::fromLatin1(c.qt)) << c.filter;
}
