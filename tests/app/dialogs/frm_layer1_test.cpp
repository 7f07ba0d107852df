/*
 * Tests the layer name dialog in two ways: built directly and shown without blocking, and through
 * ShowEditLayer(), which runs it modally and returns a result code. A main window double supplies
 * the name to start with and records the renames. It is registered, or replaced by null, before
 * each dialog is built. In the modal test the user's action has to be queued beforehand, because
 * the call does not return until the dialog closes.
 */
#include "app/dialogs/frm_layer1.h"
#include "tests/app/support/app_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

namespace {

class LayerNameTest : public apptest::ServicesTest {
protected:
    void TearDown() override
    {
        // A modal dialog left open by a failed case must not block the next one.
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        apptest::ServicesTest::TearDown();
    }
    // A member rather than a local, so the address given to svc::SetMainWindow() stays valid for
    // all dialogs of a test.
    apptest::TMainWindowDouble Main;
};

// Runs action on the modal dialog once its loop runs.
void OnModalDialog(std::function<void(TfrmLayer1&)> action)
{
    // The timer fires only once an event loop runs, so this must be called before the blocking
    // call. The action is captured by copy because this function has returned by then. If another
    // widget is modal the cast gives null and the action is not run.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<TfrmLayer1*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        action(*dialog);
    });
}

TEST_F(LayerNameTest, StartsWithTheNameOfTheLayerRowBeingEdited)
{
    const struct {
        const char* Case;
        bool HasMainWindow;
        QString RowName;
    } cases[] = {
        {"named layer", true, "Layer 3"},
        {"layer without a name", true, ""},
        {"no main window yet", false, "ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Set in the case without a main window as well, to show that the name comes through the
        // registered window: "ignored" must not reach the box.
        Main.EditLayerName = c.RowName;
        svc::SetMainWindow(c.HasMainWindow ? &Main : nullptr);
        TfrmLayer1 dialog;
        EXPECT_EQ(dialog.txtlayer1()->text(), c.HasMainWindow ? c.RowName : QString());
        EXPECT_EQ(dialog.windowTitle(), "Edit Layer");
        EXPECT_EQ(dialog.btnEdit1()->text(), "Edit");
    }
}

TEST_F(LayerNameTest, ButtonAndEnterRenameOnlyWithAName)
{
    enum class Act { Click, Return, KeypadEnter };
    const struct {
        const char* Case;
        Act How;
        QString Text;
        bool HasMainWindow;
        // Kept apart from AsksForName because Enter in an empty box does neither: the dialog stays
        // open in silence, while the button asks for a name. Without a main window a name still
        // counts as a rename: the dialog is accepted and nothing is recorded.
        bool Renames;
        bool AsksForName;
    } cases[] = {
        {"button, empty", Act::Click, "", true, false, true},
        {"button, name", Act::Click, "Sun", true, true, false},
        {"Enter, empty", Act::Return, "", true, false, false},
        {"Enter, name", Act::Return, "Sun", true, true, false},
        {"keypad Enter, name", Act::KeypadEnter, "Moon", true, true, false},
        {"button, name, no main window", Act::Click, "Sun", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Messages->Boxes.clear();
        Main.Renamed.clear();
        svc::SetMainWindow(c.HasMainWindow ? &Main : nullptr);
        TfrmLayer1 dialog;
        dialog.show();
        dialog.txtlayer1()->setText(c.Text);
        // Focus starts on the button, so finding it in the text box after the message shows that
        // the dialog moved it there.
        dialog.btnEdit1()->setFocus();
        switch (c.How) {
        case Act::Click:
            QTest::mouseClick(dialog.btnEdit1(), Qt::LeftButton);
            break;
        case Act::Return:
            QTest::keyClick(dialog.txtlayer1(), Qt::Key_Return);
            break;
        case Act::KeypadEnter:
            QTest::keyClick(dialog.txtlayer1(), Qt::Key_Enter, Qt::KeypadModifier);
            break;
        }

        EXPECT_EQ(dialog.isHidden(), c.Renames);
        // Rejected is also the result of a dialog that is still open, so it means little without
        // the isHidden() check above.
        EXPECT_EQ(dialog.result(), c.Renames ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.LayerName, c.Renames ? c.Text : QString());
        EXPECT_EQ(Main.Renamed, c.Renames && c.HasMainWindow ? QStringList{c.Text} : QStringList());
        if (c.AsksForName) {
            ASSERT_EQ(Messages->Boxes.size(), 1u);
            EXPECT_EQ(Messages->Boxes[0].Kind, svc::TMsgKind::Information);
            EXPECT_EQ(Messages->Boxes[0].Text, "Please Enter a Layer Name");
            EXPECT_EQ(Messages->Boxes[0].Buttons, svc::TMsgButtons::OkCancel);
            EXPECT_EQ(dialog.focusWidget(), dialog.txtlayer1());
        } else {
            EXPECT_TRUE(Messages->Boxes.empty());
        }
    }
}

TEST_F(LayerNameTest, ShowEditLayerRunsANewDialogAndDeletesIt)
{
    svc::SetMainWindow(&Main);
    const struct {
        const char* Case;
        std::function<void(TfrmLayer1&)> Act;
        int Result;
        QStringList Renamed;
    } cases[] = {
        {"renamed",
         [](TfrmLayer1& d) {
             d.txtlayer1()->setText("Badge");
             d.btnEdit1()->click();
         },
         svc::mrOk,
         {"Badge"}},
        {"closed without a name", [](TfrmLayer1& d) { d.reject(); }, svc::mrCancel, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Main.Renamed.clear();
        bool ran = false;
        // QPointer turns null when its object is destroyed, which lets the test see the deletion
        // without touching freed memory.
        QPointer<TfrmLayer1> shown;
        // Capturing locals by reference works because ShowEditLayer() returns only after the
        // dialog is done, so they are alive when the action runs.
        OnModalDialog([&](TfrmLayer1& d) {
            ran = true;
            shown = &d;
            c.Act(d);
        });
        EXPECT_EQ(ShowEditLayer(), c.Result);
        EXPECT_TRUE(ran);
        EXPECT_EQ(Main.Renamed, c.Renamed);
        EXPECT_TRUE(shown.isNull()) << "the dialog outlives its call";
    }
}

TEST_F(LayerNameTest, Screenshot)
{
    Main.EditLayerName = "Layer 1";
    svc::SetMainWindow(&Main);
    TfrmLayer1 dialog;
    dialog.show();
    apptest::SaveScreenshot(dialog, "layer_name");
}

} // namespace
