#pragma once
// The program's help: the help file beside the program, topics opened in the help window (or the
// viewer tests install), and the tips window.
#include <QPointer>
#include <QString>
#include <memory>

class IHelpViewer;
class QWidget;
class THelpWindow;
class TTipsWindow;

class THelpSystem {
public:
    explicit THelpSystem(QWidget* owner);
    ~THelpSystem();

    // HelpFilePath := ProgramFolder + "YWQHelp.chm"; a missing file is reported once.
    void InstallHelp();
    // "<file>::/<topic>" opens the topic, "<file>" alone the file's default topic; errors dropped.
    void ShowHelpTopic(const QString& topic);
    // The viewer topics go to (the help window unless replaced).
    void SetViewer(std::shared_ptr<IHelpViewer> viewer);
    THelpWindow* Window() const;

    // Reads Tips.ini of the program folder into the tips window.
    void LoadTips();
    // LoadTips, then the window shows.
    void ShowTips();
    TTipsWindow* alertTips() const;

    static QString HelpFileName() { return QStringLiteral("YWQHelp.chm"); }

private:
    QWidget* FOwner;
    QPointer<THelpWindow> FWindow;
    QPointer<TTipsWindow> FTips;
    std::shared_ptr<IHelpViewer> FViewer;
};
