// Templates the user can reach: the keys of the classic menus run their commands, Save As Template
// has its place in the application menu and saves into the library's categories, and templates open
// from the Open dialogs as new, unnamed projects.
#include "app/main/ribbon/app_menus.h"
#include "app/services/app_state.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "tests/app/main/commands/commands_fixture.h"

#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

using cmdtest::CommandsTest;
using cmdtest::TScriptedDialogs;

// Whether a command listens to an action's triggered signal besides the menus that show it (each
// menu listens too): QObject keeps the count to itself.
struct TPeek : QObject {
    static bool Triggers(const QAction* action)
    {
        const int receivers = (action->*(&TPeek::receivers))(SIGNAL(triggered(bool)));
        int shown = 0;
        for (const QObject* object : action->associatedObjects())
            shown += qobject_cast<const QMenu*>(object) ? 1 : 0;
        return receivers > shown;
    }
};

class TemplateReachTest : public CommandsTest {
protected:
    TAppMenu& Menu() const { return *C<TAppMenu>("AdvPreviewMainMenu"); }
    // A design of two pages, modified.
    void Design()
    {
        Form->ResetDocument();
        Add<TdtpRectangleShape>(false);
        Doc().AddPage();
        Doc().SetModified(true);
        Form->RefreshCommandStates();
    }
    // The template dialog confirmed with the location it offers, the category and name typed.
    static TScriptedDialogs::TAnswer Keep(const QString& category, const QString& name, QString* location)
    {
        return [=](QDialog& dialog) {
            auto& save = dynamic_cast<TfrmSave&>(dialog);
            *location = save.txtFileLocation()->text();
            save.cmbCompanies()->setEditText(category);
            if (!save.cmbCompanies()->isEditable()) {
                save.cmbCompanies()->addItem(category);
                save.cmbCompanies()->setCurrentIndex(save.cmbCompanies()->count() - 1);
            }
            save.txtFileName()->setText(name);
            // Through the dialog's own checks, as the user's OK goes.
            save.btnOk()->click();
            return save.result();
        };
    }
};

TEST_F(TemplateReachTest, EveryClassicMenuKeyRunsACommand)
{
    int keyed = 0;
    for (const QString& name : Form->Controls().Names()) {
        auto* action = qobject_cast<QAction*>(Form->Controls().Find(name));
        if (!action || action->shortcut().isEmpty())
            continue;
        ++keyed;
        EXPECT_TRUE(TPeek::Triggers(action) || action->isCheckable())
            << name.toStdString() << " " << action->shortcut().toString().toStdString();
    }
    EXPECT_GE(keyed, 25);
    // Ctrl+N: the New dialog, after the question about the unsaved design.
    Design();
    Messages->Answers = {svc::mrNo};
    Form->Action("mnuNewLogo")->trigger();
    EXPECT_EQ(Dialogs->Shown, QStringList{"TfrmNew"});
}

TEST_F(TemplateReachTest, SaveAsTemplateFromTheApplicationMenuFillsALibraryCategory)
{
    Design();
    QToolButton* item = Menu().Item(10);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), "Save As Template");
    QString location;
    Dialogs->Answers.push_back(Keep("My Badges", "Round", &location));
    item->click();
    const QString content = svc::AppState().ContentFolder;
    EXPECT_EQ(location, content + "Templates");
    EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(content + "Templates/My Badges/Round.jqz"));
    // The start page lists a category by its thumbnail folder and a template by its thumbnail.
    EXPECT_TRUE(QFileInfo::exists(content + "Thumbnails/Templates/My Badges/Round.png"));
    EXPECT_TRUE(svc::AppState().CurrentFileName.isEmpty());
    EXPECT_TRUE(Doc().Modified());
}

TEST_F(TemplateReachTest, TemplatesOpenAsNewUnnamedProjects)
{
    Design();
    const QString templ = SaveCopy("Badge.jqz");
    Doc().SetModified(false);
    struct Case {
        const char* Way;
        std::function<void()> Open;
        QString Filter;
    };
    const Case cases[] = {
        {"Ctrl+Shift+O", [&] { Form->Action("mnuOpenLogoTemplate")->trigger(); }, "Frescola Templates|*.jqz"},
        {"menu Open Template", [&] { Menu().SubItem(1, 1)->click(); }, "Frescola Templates|*.jqz"},
        {"Open", [&] { Run("mnuOpenLogo"); },
         "Frescola Files|*.ywq;*.jqz|Frescola Projects|*.ywq|Frescola Templates|*.jqz"},
    };
    for (const Case& c : cases) {
        Form->ResetDocument();
        Doc().SetModified(false);
        svc::AppState().CurrentFileName = Path("other.ywq");
        Files->NextFile = templ;
        c.Open();
        EXPECT_EQ(Files->Filters.value(Files->Filters.size() - 1), c.Filter) << c.Way;
        EXPECT_EQ(Doc().PageCount(), 2) << c.Way;
        EXPECT_TRUE(svc::AppState().CurrentFileName.isEmpty()) << c.Way;
        EXPECT_FALSE(Doc().Modified()) << c.Way;
    }
}

} // namespace
