#pragma once
// The main window with scripted command services: dialogs answered by test code, input boxes, a
// printer list whose dialog prints to a PDF file, and recorded program starts.
#include "app/dialogs/frm_save.h"
#include "app/main/commands/command_services.h"
#include "app/main/commands/main_commands.h"
#include "tests/app/main/support/main_test_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <deque>

namespace cmdtest {

class TScriptedDialogs : public cmd::IDialogRunner {
public:
    using TAnswer = std::function<int(QDialog&)>;
    int Run(QDialog& dialog) override
    {
        Shown << dialog.metaObject()->className();
        Titles << dialog.windowTitle();
        if (Answers.empty())
            return svc::mrCancel;
        TAnswer answer = std::move(Answers.front());
        Answers.pop_front();
        return answer(dialog);
    }
    QStringList Shown;
    QStringList Titles;
    std::deque<TAnswer> Answers;
};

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

class TScriptedInput : public cmd::IInputBox {
public:
    std::optional<QString> Ask(const QString& title, const QString& prompt, const QString& value) override
    {
        Asked << title + "|" + prompt + "|" + value;
        if (Answers.empty())
            return std::nullopt;
        std::optional<QString> answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    QStringList Asked;
    std::deque<std::optional<QString>> Answers;
};

class TScriptedPrinting : public cmd::IPrinting {
public:
    QStringList Printers() override { return Installed; }
    std::optional<cmd::TPrintChoice> Choose(QPrinter& printer, int pageCount) override
    {
        Offered = pageCount;
        if (!Choice)
            return std::nullopt;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PdfFile);
        return Choice;
    }
    QStringList Installed;
    std::optional<cmd::TPrintChoice> Choice;
    QString PdfFile;
    int Offered = -1;
};

class TRecordingProcesses : public cmd::IProcessStarter {
public:
    bool Start(const QString& program, const QStringList&) override
    {
        Started << program;
        return true;
    }
    QStringList Started;
};

class CommandsTest : public maintest::MainWindowTest {
protected:
    void SetUp() override
    {
        cmd::InstallCommandServices({Dialogs, Input, Printing, Processes});
        MainWindowTest::SetUp();
        Folder = std::make_unique<QTemporaryDir>();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        cmd::InstallCommandServices(cmd::RealCommandServices());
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

} // namespace cmdtest
