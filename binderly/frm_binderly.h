#pragma once
// The one window of Binderly: a drop list of server libraries, a status box and the mode options.
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;

namespace binderly {

// The list accepts file drops itself and hands on the local paths, made absolute.
class FileDropList : public QListWidget {
    Q_OBJECT
public:
    explicit FileDropList(QWidget* parent = nullptr);

signals:
    void FilesDropped(const QStringList& paths);
    // A line chosen by mouse or keyboard.
    void LineClicked();
    void LineDoubleClicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace binderly

class TfrmBinderly : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kServerTimeout{10000};

    explicit TfrmBinderly(QWidget* parent = nullptr);

    // True for a regular file that can be opened for reading.
    static bool FileExists(const QString& path);
    // Reads the company name and product version; true when the product version is not blank.
    bool ReadVersionInfo(const QString& path);
    void ShowVersionInfo(const QString& path);
    // The empty command registers, "u" or "U" unregisters.
    void RunServerCommand(const QString& path, const QString& command);

    void FileListClick();
    void FileListDblClick();
    void FileListDragDrop(const QStringList& paths);
    // Click on "Process when dropped" or one of the mode options.
    void OptionClick();

    const QString& CurrentFile() const { return FCurrentFile; }
    const QString& CompanyNameValue() const { return FCompanyNameValue; }
    const QString& ProductVersionValue() const { return FProductVersionValue; }
    bool DropMode() const { return FDropMode; }
    bool UnregisteredByDrop() const { return FUnregisteredByDrop; }
    bool ServerCalled() const { return FServerCalled; }
    void SetServerTimeout(std::chrono::milliseconds timeout) { FServerTimeout = timeout; }

private:
    enum class TMode { Query, Register, Unregister };

    TMode Mode() const;
    void SetStatus(const QString& text);
    // Checks CurrentFile before it is used; false after reporting a blank path or a missing file.
    bool CurrentFileUsable();
    void ProcessByMode(const QString& path);
    void Report(const QString& dropText, const QString& singleText, bool singleStandsAlone = false);

    binderly::FileDropList* FileList;
    QPlainTextEdit* Status;
    QCheckBox* chkProcess;
    QRadioButton* optQuery;
    QRadioButton* optRegister;
    QRadioButton* optUnregister;

    QString FCurrentFile;
    QString FCompanyNameValue;
    QString FProductVersionValue;
    bool FDropMode = false;
    bool FUnregisteredByDrop = false;
    bool FServerCalled = false;
    std::chrono::milliseconds FServerTimeout = kServerTimeout;
};
