#pragma once
// The main window with the scripted command services kept at hand, a folder of its own and helpers
// to run command controls as the user would.
#include "app/dialogs/frm_save.h"
#include "app/main/commands/command_services.h"
#include "app/main/commands/main_commands.h"
#include "platform/registry_store.h"
#include "tests/app/main/support/command_doubles.h"
#include "tests/app/main/support/main_test_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <deque>

namespace cmdtest {

// The save dialog filled and confirmed.
inline TScriptedDialogs::TAnswer SaveAnswer(const QString& folder, const QString& company,
                                            const QString& name)
{
    return [=](QDialog& dialog) {
        auto& save = dynamic_cast<TfrmSave&>(dialog);
        save.txtFileLocation()->setText(folder);
        QComboBox* companies = save.cmbCompanies();
        if (companies->isEditable()) {
            companies->setEditText(company);
        } else {
            companies->addItem(company);
            companies->setCurrentIndex(companies->count() - 1);
        }
        save.txtFileName()->setText(name);
        return int(svc::mrOk);
    };
}

// The texts of one column of a grid, row by row (empty for a row without a cell).
inline QStringList ColumnTexts(const QTableWidget& grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row)
        texts << (grid.item(row, column) ? grid.item(row, column)->text() : QString());
    return texts;
}

class CommandsTest : public maintest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        cmd::InstallCommandServices({Dialogs, Input, Printing, Processes});
        Folder = std::make_unique<QTemporaryDir>();
    }

    // A control of a command row run as the user would: an action triggered, a button clicked.
    void Run(const char* name)
    {
        QObject* control = Form->Controls().Find(QString::fromLatin1(name));
        if (auto* action = qobject_cast<QAction*>(control)) {
            action->setEnabled(true);
            action->trigger();
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setEnabled(true);
            button->click();
        } else {
            ADD_FAILURE() << name << " is no command control";
        }
    }
    QString Path(const QString& name) const { return Folder->filePath(name); }
    // The open document saved as a project file (the document stays as it is).
    QString SaveCopy(const QString& name)
    {
        const QString path = Path(name);
        Doc().SaveToFile(path);
        return path;
    }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const auto& box : Messages->Boxes)
            texts << box.Text;
        return texts;
    }

    std::shared_ptr<TScriptedDialogs> Dialogs = std::make_shared<TScriptedDialogs>();
    std::shared_ptr<TScriptedInput> Input = std::make_shared<TScriptedInput>();
    std::shared_ptr<TScriptedPrinting> Printing = std::make_shared<TScriptedPrinting>();
    std::shared_ptr<TRecordingProcesses> Processes = std::make_shared<TRecordingProcesses>();
    std::unique_ptr<QTemporaryDir> Folder;
};

// The registry is the test program's: these tests start, and leave, without stored values.
class CleanRegistryTest : public CommandsTest {
protected:
    void SetUp() override
    {
        QDir(plat::RegistryStore::DefaultRootFolder()).removeRecursively();
        CommandsTest::SetUp();
    }
    void TearDown() override
    {
        CommandsTest::TearDown();
        QDir(plat::RegistryStore::DefaultRootFolder()).removeRecursively();
    }
};

} // namespace cmdtest
