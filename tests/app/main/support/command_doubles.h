#pragma once
// Scripted stand-ins for the commands' outside world: dialogs answered by test code (cancelled when
// nothing is queued), input boxes, a printer list whose dialog prints to a PDF file, and recorded
// program starts. Every window test gets them, so no command waits on a real modal window.
#include "app/main/commands/command_services.h"
#include "app/services/outside_world.h"

#include <QDialog>
#include <QPrinter>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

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
    std::optional<cmd::TPrintChoice> Choose(QPrinter& printer, int pageCount, const QString& note) override
    {
        Offered = pageCount;
        Note = note;
        OfferedFile = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
        if (!Choice)
            return std::nullopt;
        printer.setOutputFormat(QPrinter::PdfFormat);
        if (!PdfFile.isEmpty())
            printer.setOutputFileName(PdfFile);
        return Choice;
    }
    QStringList Installed;
    std::optional<cmd::TPrintChoice> Choice;
    // The file printed to; empty keeps the one the dialog was opened on.
    QString PdfFile;
    int Offered = -1;
    // What the dialog was opened with: its note, and the PDF file when it opened on one.
    QString Note;
    QString OfferedFile;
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

} // namespace cmdtest
