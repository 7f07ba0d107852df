// The classic menus' keys act window-wide, but the canvas and the line edits keep theirs, F1 opens
// the help once, and no press runs a command twice.
#include "app/main/help/help_system.h"
#include "app/main/help/help_viewer.h"
#include "app/services/app_state.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "tests/app/main/tools/tools_test_support.h"

#include <QAction>
#include <QApplication>
#include <QListView>

namespace {

using toolstest::ToolsTest;

// Stands in for the real help viewer. It opens nothing and records every request as the file, a
// bar and the topic, so a test can compare what was asked for and how often.
class TRecordingViewer : public IHelpViewer {
public:
    void ShowTopic(const QString& file, const QString& topic) override { Shown << file + "|" + topic; }
    QStringList Shown;
};

// Shortcuts work through the window that is active, so the fixture shows the form and waits for it
// to become active before a test sends keys. If that wait fails, the ASSERT stops the test before
// its body runs.
class MenuKeysTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        Form->show();
        QApplication::setActiveWindow(Form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
    // Counts the triggers of an action.
    int* Count(const char* action)
    {
        // The lambda and FCounters share ownership of the count, so the returned raw pointer stays
        // valid for as long as the fixture lives, however long the connection lasts.
        auto counter = std::make_shared<int>(0);
        QObject::connect(Form->Action(QString::fromLatin1(action)), &QAction::triggered, Form.get(),
                         [counter] { ++*counter; });
        FCounters.push_back(counter);
        return counter.get();
    }
    void Focus(QWidget* widget) const
    {
        widget->setFocus();
        // Lets the events that follow the focus change run before a key is sent.
        QApplication::processEvents();
    }

private:
    std::vector<std::shared_ptr<int>> FCounters;
};

TEST_F(MenuKeysTest, MenuKeysActWhereNoControlKeepsThem)
{
    struct Case {
        const char* Focused;
        QKeyCombination Keys;
        const char* Action;
        int Runs;
    };
    const Case cases[] = {
        {"lvThumbs", Qt::CTRL | Qt::Key_S, "mnuSave", 1},
        {"lvThumbs", Qt::CTRL | Qt::Key_D, "mnuDuplicate", 1},
        {"lvThumbs", Qt::CTRL | Qt::Key_G, "mnuGroup", 1},
        {"lvThumbs", Qt::CTRL | Qt::Key_Z, "mnuUndo", 1},
        // The canvas keeps its keys; its own handling runs them.
        {"FDocument", Qt::CTRL | Qt::Key_Z, "mnuUndo", 0},
        {"FDocument", Qt::CTRL | Qt::Key_A, "mnuSelectAll", 0},
        {"FDocument", Qt::CTRL | Qt::Key_C, "mnuCopy", 0},
        {"FDocument", Qt::CTRL | Qt::Key_S, "mnuSave", 1},
        // Line edits keep their editing keys.
        {"txtCommonText", Qt::CTRL | Qt::Key_C, "mnuCopy", 0},
        {"txtCommonText", Qt::CTRL | Qt::Key_Z, "mnuUndo", 0},
        // The window manager's close, not the menu item.
        {"lvThumbs", Qt::ALT | Qt::Key_F4, "mnuExit", 0},
    };
    for (const Case& c : cases) {
        // Each case gets a counter of its own. mnuUndo appears three times in the table, and a
        // counter kept over the cases would carry the 1 of the first into the later ones.
        int* runs = Count(c.Action);
        Focus(C<QWidget>(c.Focused));
        // As the command states would with a modified document and a selection.
        Form->Action(QString::fromLatin1(c.Action))->setEnabled(true);
        // A disabled action ignores its shortcut, so without the enabling above an expected 0
        // would prove nothing.
        QTest::keyClick(QApplication::focusWidget(), c.Keys.key(), c.Keys.keyboardModifiers());
        EXPECT_EQ(*runs, c.Runs) << c.Focused << " " << c.Action;
    }
}

TEST_F(MenuKeysTest, F1OpensTheHelpFileOnce)
{
    auto viewer = std::make_shared<TRecordingViewer>();
    Form->Help().SetViewer(viewer);
    for (const char* focused : {"lvThumbs", "FDocument", "txtCommonText"}) {
        viewer->Shown.clear();
        Focus(C<QWidget>(focused));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        // Comparing the whole list checks two things at once: a second opening would add an entry,
        // and F1 asks for no topic, so the entry ends at the bar. The menu item below names its
        // page.
        EXPECT_EQ(viewer->Shown, QStringList{svc::AppState().HelpFilePath + "|"}) << focused;
    }
    viewer->Shown.clear();
    Form->Action(QStringLiteral("mnuHelpTopics"))->trigger();
    EXPECT_EQ(viewer->Shown, QStringList{svc::AppState().HelpFilePath + "|/Introduction/Introduction.htm"});
}

TEST_F(MenuKeysTest, CopyInAValueBoxLeavesTheShapesAlone)
{
    Add<TdtpRectangleShape>();
    const int shapes = Doc().GetCurrentPage()->GetShapeCount();
    int* copies = Count("mnuCopy");
    int* pastes = Count("mnuPaste");
    for (const char* action : {"mnuCopy", "mnuPaste"})
        Form->Action(QString::fromLatin1(action))->setEnabled(true);
    Focus(C<QWidget>("txtAdvTPOpacityValue"));
    C<QLineEdit>("txtAdvTPOpacityValue")->selectAll();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    // The action counters show that the shortcuts stayed in the box. The shape count also catches
    // a paste that reached the page without going through the action.
    EXPECT_EQ(*copies, 0);
    EXPECT_EQ(*pastes, 0);
    EXPECT_EQ(Doc().GetCurrentPage()->GetShapeCount(), shapes);
}

TEST_F(MenuKeysTest, EscStillCancelsAPendingPlacement)
{
    Click("BtnTxtSimple");
    // Without this check the test could pass on an editor that had been idle from the start.
    ASSERT_EQ(Doc().Editor().InteractionMode(), imWaitInsert);
    Focus(&Doc());
    QTest::keyClick(&Doc(), Qt::Key_Escape);
    EXPECT_EQ(Doc().Editor().InteractionMode(), imIdle);
}

} // namespace
