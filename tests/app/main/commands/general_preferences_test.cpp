// The General preferences chosen in the Preferences dialog outlive the window: a new start has them,
// and so do a new canvas and a project opened afterwards.
#include "app/dialogs/frm_preference_panel.h"
#include "app/services/app_state.h"
#include "app/services/registry_values.h"
#include "app/services/routines/routine_state.h"
#include "tests/app/main/commands/commands_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Drives the Preferences dialog through scripted answers and checks that three radio choices on
// its General page reach the routine state, the document's settings and the dialog itself when
// opened again. Choose queues an answer that clicks items and presses OK, Shown queues one that
// reads the checked items and cancels, and ExpectInForce compares the results with fixed values.
// An answer has to be queued before the command that opens its dialog runs.
struct TChoices {
    QString Insert, MultiSelect, Hotzone;
};

class GeneralPreferencesTest : public cmdtest::CleanRegistryTest {
protected:
    // A new run of the program: a new window over the same home folder, nothing kept in memory.
    void Restart()
    {
        // The order matters: the old window is destroyed before the state is reset, and the new
        // one is built after that, so what it shows comes from storage and not from memory.
        // Pointers to the old window's widgets are dead from here on.
        Form.reset();
        svc::ResetAppState();
        svc::ResetRoutineState();
        Form = std::make_unique<TfrmMain>(maintest::TestOptions());
    }

    // Matches the caption exactly within one group box. A miss is recorded as a failure that does
    // not stop the test, and the null result lets Choose skip the click.
    static QRadioButton* Item(QDialog& dialog, const char* group, const QString& text)
    {
        for (QRadioButton* button :
             dialog.findChild<QGroupBox*>(QString::fromLatin1(group))->findChildren<QRadioButton*>())
            if (button->text() == text)
                return button;
        ADD_FAILURE() << "no item " << text.toStdString() << " in " << group;
        return nullptr;
    }
    static void ShowGeneralPage(QDialog& dialog)
    {
        dialog.show();
        auto* bar = dialog.findChild<QTreeWidget*>(QStringLiteral("ibarPreference"));
        const QList<QTreeWidgetItem*> general =
            bar->findItems(QStringLiteral("General"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(general.size(), 1);
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the tree itself.
        QTest::mouseClick(bar->viewport(), Qt::LeftButton, {}, bar->visualItemRect(general[0]).center());
    }

    // Preferences from the ribbon's Resize: the General page's items clicked, then OK.
    void Choose(const TChoices& choices)
    {
        // The choices are captured by value because the answer is stored and runs later, once the
        // button click below opens the dialog.
        Dialogs->Answers.push_back([choices](QDialog& dialog) {
            ShowGeneralPage(dialog);
            // The click lands 8 pixels from the left edge at mid height, because a radio button
            // reacts only on its indicator and caption, and the centre of a wide one can miss
            // both.
            for (auto [group, text] : {std::pair{"rgInsertShapes", choices.Insert},
                                       std::pair{"rgMultiSelectMethod", choices.MultiSelect},
                                       std::pair{"rgHotzoneScrolling", choices.Hotzone}})
                if (QRadioButton* button = Item(dialog, group, text))
                    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
            dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
            // Reports OK only if the button really accepted the dialog; if it stayed open or was
            // refused, the answer is a cancel.
            return dialog.result() == QDialog::Accepted ? int(svc::mrOk) : int(svc::mrCancel);
        });
        C<QAbstractButton>("AdvGBtnResize")->click();
        Pump();
    }
    // What the General page shows when Preferences is opened again (then cancelled).
    TChoices Shown()
    {
        TChoices shown;
        Dialogs->Answers.push_back([&shown](QDialog& dialog) {
            ShowGeneralPage(dialog);
            // Gives an empty string when no item of the group is checked, which then fails against
            // the expected caption.
            const auto checked = [&dialog](const char* group) {
                for (QRadioButton* button :
                     dialog.findChild<QGroupBox*>(QString::fromLatin1(group))->findChildren<QRadioButton*>())
                    if (button->isChecked())
                        return button->text();
                return QString();
            };
            shown = {checked("rgInsertShapes"), checked("rgMultiSelectMethod"),
                     checked("rgHotzoneScrolling")};
            return int(svc::mrCancel);
        });
        Run("mnuCanvasBackground");
        return shown;
    }
    // The argument from Shown is evaluated first, so the dialog has been opened and cancelled
    // before the settings are compared.
    void ExpectInForce(const TChoices& shown, const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ(svc::RoutineState().InsertMode, 0);
        EXPECT_EQ(Doc().Settings().MultiSelectMethod, msmCtrl);
        EXPECT_EQ(Doc().Settings().HotzoneScrolling, hzsWhenMouseDown);
        EXPECT_EQ(shown.Insert, "By Drag");
        EXPECT_EQ(shown.MultiSelect, "Using [CTRL] + mouse drag");
        EXPECT_EQ(shown.Hotzone, "When mouse down");
    }
};

TEST_F(GeneralPreferencesTest, ChoicesOutliveARestartAndReachNewAndOpenedProjects)
{
    // A project saved with the program's defaults, before any choice was made.
    Doc().SetModified(true);
    Dialogs->Answers.push_back(cmdtest::SaveAnswer(Folder->path(), "Acme", "Before"));
    Run("mnuSave");
    const QString project = Path("Acme/Before.ywq");
    ASSERT_TRUE(QFileInfo::exists(project));

    Choose({"By Drag", "Using [CTRL] + mouse drag", "When mouse down"});
    ASSERT_TRUE(Messages->Boxes.empty());
    ExpectInForce(Shown(), "chosen");

    Restart();
    ExpectInForce(Shown(), "after a restart");
    EXPECT_FALSE(Doc().Modified()) << "the start's own project has no changes";

    Files->NextFile = project;
    Run("mnuOpenLogo");
    // Proves that the project was really opened; otherwise the checks below would pass on the
    // document from the restart.
    ASSERT_EQ(svc::AppState().CurrentFileName, project);
    ExpectInForce(Shown(), "a project saved before opened");
    EXPECT_FALSE(Doc().Modified());

    Dialogs->Answers.push_back([](QDialog&) { return int(svc::mrOk); });
    Run("mnuNewLogo");
    // Confirms that the queued OK went to the new canvas dialog and is not left over for the one
    // Shown opens next.
    ASSERT_EQ(Dialogs->Shown.last(), "TfrmNew");
    ExpectInForce(Shown(), "a new canvas");
}

TEST_F(GeneralPreferencesTest, NothingStoredOrNonsenseStartsWithTheDefaults)
{
    // An empty text, a number too high, one too low and a text that is no number. With "7" stored,
    // for example, InsertMode must come up as 1, not 7.
    for (const char* stored : {"", "7", "-1", "x"}) {
        SCOPED_TRACE(stored);
        svc::WriteProjectValues({{"Insert Shape Mode", stored},
                                 {"Multiple Shapes Selection", stored},
                                 {"Hotzone Scrolling", stored}});
        Restart();
        EXPECT_EQ(svc::RoutineState().InsertMode, 1);
        EXPECT_EQ(Doc().Settings().MultiSelectMethod, msmSimple);
        EXPECT_EQ(Doc().Settings().HotzoneScrolling, hzsNoScroll);
    }
}

} // namespace
