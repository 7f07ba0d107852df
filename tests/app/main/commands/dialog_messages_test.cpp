// Boxes raised while a dialog runs belong to that dialog: the dialogs stay on top, and a box given the
// main window would open behind the dialog that waits for it.
#include "app/dialogs/export/frm_export.h"
#include "app/dialogs/frm_new.h"
#include "app/services/app_state.h"
#include "commands_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>

namespace {

using cmdtest::CommandsTest;

class DialogMessagesTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        svc::AppState().ProjectsFolder = Folder->path();
        svc::AppState().ProjectFileTitle = QStringLiteral("logo");
        Form->show();
    }

    // The dialog runs as the real runner runs it (window-modal over the main window), without blocking:
    // act plays the user, then the dialog is closed.
    void Running(std::function<void(QDialog&)> act)
    {
        Dialogs->Answers.push_back([act](QDialog& dialog) {
            dialog.open();
            EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
            act(dialog);
            dialog.close();
            return int(svc::mrCancel);
        });
    }

    // The boxes since the last call (those of texts when given, at least one otherwise), each belonging
    // to dialog.
    void ExpectBoxesOf(const QWidget* dialog, const QStringList& texts = {})
    {
        QStringList seen;
        for (const auto& box : Messages->Boxes) {
            seen << box.Text;
            EXPECT_EQ(box.Parent, dialog) << box.Text.toStdString();
        }
        if (texts.isEmpty())
            EXPECT_FALSE(seen.isEmpty());
        else
            EXPECT_EQ(seen, texts);
        Messages->Boxes.clear();
    }

    static void Choose(QTreeWidget* list, const QString& type)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == type)
                return list->setCurrentItem(list->topLevelItem(i));
        FAIL() << "no row " << type.toStdString();
    }
};

} // namespace

TEST_F(DialogMessagesTest, TheExportWizardsChecksAndResultLieOverTheWizard)
{
    const QString done = QStringLiteral("Your Logo has been exported to %1 ").arg(Folder->path());
    auto exportPng = [this](QDialog& dialog) {
        auto& wizard = dynamic_cast<TfrmExport&>(dialog);
        wizard.btnNext()->click();
        Choose(wizard.cmblstFiletypes(), QStringLiteral("png"));
        while (wizard.ExportStage() < 5)
            wizard.btnNext()->click();
        wizard.txtFileLocation()->setText(Folder->path());
        wizard.txtFileName()->setText(QStringLiteral("logo"));
        wizard.btnNext()->click();
    };
    // The first export reports where it wrote; the second asks before it replaces that file.
    Running([&](QDialog& dialog) {
        exportPng(dialog);
        ExpectBoxesOf(&dialog, {"Please select one File format.", done});
        auto& wizard = dynamic_cast<TfrmExport&>(dialog);
        EXPECT_TRUE(wizard.btnNext()->isEnabled());
        EXPECT_EQ(wizard.btnNext()->text(), "&Finish");
    });
    Run("mnuExportFullColorLogo");
    ASSERT_EQ(Dialogs->Shown, QStringList{"TfrmExport"});
    const QByteArray first = apptest::ReadFile(Path("logo.png"));
    ASSERT_TRUE(first.startsWith("\x89PNG"));

    Messages->Answers = {svc::mrNo};
    Running([&](QDialog& dialog) {
        exportPng(dialog);
        ASSERT_EQ(Messages->Boxes.size(), 2u);
        EXPECT_EQ(Messages->Boxes[1].Buttons, svc::TMsgButtons::YesNoDefaultNo) << "Enter keeps the file";
        ExpectBoxesOf(&dialog, {"Please select one File format.",
                                "The file already Exists! Do you want to overwrite?"});
        EXPECT_EQ(dynamic_cast<TfrmExport&>(dialog).ExportStage(), 5);
    });
    Run("mnuExportFullColorLogo");
    EXPECT_EQ(apptest::ReadFile(Path("logo.png")), first);
    EXPECT_EQ(svc::DialogParent(), Form.get()) << "the main window again once no dialog runs";
}

TEST_F(DialogMessagesTest, PreferencesSaveAndNewSayWhatIsWrongOverThemselves)
{
    Running([&](QDialog& dialog) {
        auto* resolution = dialog.findChild<QLineEdit*>(QStringLiteral("txtResolution"));
        ASSERT_NE(resolution, nullptr);
        resolution->setText(QStringLiteral("24"));
        dynamic_cast<TFormDialog&>(dialog).OkClick();
        ExpectBoxesOf(&dialog, {"Cannot enter reslution less than 25."});
    });
    Run("mnuResizeCanvas");
    ASSERT_EQ(Dialogs->Shown, QStringList{"TfrmPreferencePanel"});

    Running([&](QDialog& dialog) {
        auto& save = dynamic_cast<TfrmSave&>(dialog);
        save.txtFileLocation()->setText(Folder->path());
        save.txtFileName()->setText(QString());
        save.btnOk()->click();
        ExpectBoxesOf(&dialog);
    });
    Run("mnuSaveAs");
    ASSERT_EQ(Dialogs->Shown, QStringList({"TfrmPreferencePanel", "TfrmSave"}));

    TfrmNew dialog(svc::DialogParent());
    dialog.open();
    dialog.txtFileLocation()->setText(Folder->path());
    dialog.txtResolution()->setText(QStringLiteral("24"));
    dialog.btnOk()->click();
    ExpectBoxesOf(&dialog);
}
