#pragma once
// The help window: the pages of the compiled help file in a text browser that reads every page,
// picture and style sheet from the file. Links to the web open in the browser.
#include <QTextBrowser>
#include <QWidget>
#include <memory>

class TChmFile;

// What shows a topic of a help file; tests replace it by a recorder.
class IHelpViewer {
public:
    virtual ~IHelpViewer() = default;
    // topic is a path inside the file ("/Saving_your_logo.htm"); empty opens the default topic.
    virtual void ShowTopic(const QString& helpFile, const QString& topic) = 0;
};

class THelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit THelpBrowser(QWidget* parent = nullptr);
    void SetFile(const TChmFile* file) { FFile = file; }
    QVariant loadResource(int type, const QUrl& name) override;

private:
    const TChmFile* FFile = nullptr;
};

class THelpWindow : public QWidget, public IHelpViewer {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);
    ~THelpWindow() override;
    void ShowTopic(const QString& helpFile, const QString& topic) override;
    THelpBrowser* Browser() const { return FBrowser; }

private:
    // Opens the file unless it is the open one; false when it cannot be read.
    bool OpenFile(const QString& helpFile);

    THelpBrowser* FBrowser;
    std::unique_ptr<TChmFile> FFile;
    QString FFileName;
    bool FPlaced = false;
};
