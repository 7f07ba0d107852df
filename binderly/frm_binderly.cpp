/*
 * Runs a window that shows the company name and product version of a dropped or chosen file and,
 * in the register or unregister mode, calls the matching entry point of that library. The list
 * turns mouse, key and drop events into signals; the form's slots store the path in FCurrentFile,
 * check it, show the version and then run the server command if the mode asks for it. FDropMode,
 * set only while a drop is being handled, decides whether results become list lines or status
 * text. FCurrentFile must be set before anything is reported, because the messages take the path
 * from there.
 */
#include "binderly/frm_binderly.h"

#include "binderly/pe_version.h"
#include "binderly/server_library.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>

namespace binderly {

namespace {

// Web links and other URLs that are not local files are skipped, so a mixed drop yields just its
// files, and one without files gives an empty list, which the drag handlers take as a reason to
// refuse.
QStringList LocalPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString file = url.toLocalFile();
        paths << (file.isEmpty() ? file : QFileInfo(file).absoluteFilePath());
    }
    return paths;
}

} // namespace

FileDropList::FileDropList(QWidget* parent) : QListWidget(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void FileDropList::dragEnterEvent(QDragEnterEvent* event)
{
    if (LocalPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

// Qt asks again on each move, and the base class would judge the data by the list model's own
// formats, so the same test is repeated here.
void FileDropList::dragMoveEvent(QDragMoveEvent* event)
{
    if (LocalPaths(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

// The base handler is not called, so the list adds no lines by itself; the receiver of
// FilesDropped decides what to show.
void FileDropList::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit FilesDropped(paths);
}

void FileDropList::mousePressEvent(QMouseEvent* event)
{
    // A line counts as clicked when the button goes down on it, as the selection moves; the second press
    // of a double click clicks again before the double click itself arrives.
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        emit LineClicked();
}

void FileDropList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        emit LineDoubleClicked();
}

void FileDropList::keyPressEvent(QKeyEvent* event)
{
    // The row is compared around the base handler, so a key that leaves it unchanged, such as Down
    // on the last line, sends no click. Row -1 means there is no current line.
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0)
        emit LineClicked();
}

} // namespace binderly

namespace {

// Places and sizes come in twips; 15 twips make a pixel.
QRect Twips(int left, int top, int width, int height)
{
    // The division drops any remainder: the window's 6015 by 3870 twips become 401 by 258 pixels.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// A check box or option button of the bottom row. Only the left edges are given; each button reaches
// to the next one.
template <typename Button>
Button* RowButton(QWidget* parent, const char* name, const char* text, int left, int width)
{
    auto* button = new Button(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(Twips(left, 3600, width, 255));
    return button;
}

// The hourglass while the user interface thread waits for a server.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each construction must be matched by exactly one
    // destruction; a copy would pop twice, hence the deleted copy operations.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Message parts are joined with this; SetStatus turns it into plain line feeds.
const QString kCrLf = QStringLiteral("\r\n");
const QString kNoPath = QStringLiteral("No path and filename yet");
const QString kNotFound = QStringLiteral("File not found");
const QString kEntryFailedSingle =
    QStringLiteral("Process failed in obtaining entry point or creating thread.");
const QString kTimeoutSingle = QStringLiteral("Process failed in signaled state or time-out.");
// Each company name is shown with at most this many characters.
constexpr int kCompanyNameLength = 21;

} // namespace

TfrmBinderly::TfrmBinderly(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBinderly"));
    setWindowTitle(QStringLiteral("Binderly"));
    // A tool window keeps out of the task bar; fixed border, no minimise or maximise button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Tool windows do not end the program when closed; this one is the program.
    setAttribute(Qt::WA_QuitOnClose, true);
    QFont font;
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(8.25);
    setFont(font);
    setFixedSize(Twips(0, 0, 6015, 3870).size());

    FileList = new binderly::FileDropList(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setGeometry(Twips(0, 0, 6015, 2790));

    Status = new QPlainTextEdit(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setGeometry(Twips(0, 2880, 6015, 615));
    Status->setReadOnly(true);
    Status->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = Status->palette();
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    Status->setPalette(grey);

    // Left edge plus width gives the next left edge: 120 + 2520 = 2640, and the last button ends
    // at 4800 + 1215 = 6015, the window's width. The option buttons share one parent, so Qt lets
    // only one of them be checked; the check box stays independent.
    chkProcess = RowButton<QCheckBox>(this, "chkProcess", "Process when dropped", 120, 2520);
    optQuery = RowButton<QRadioButton>(this, "optQuery", "Query", 2640, 960);
    optQuery->setChecked(true);
    optRegister = RowButton<QRadioButton>(this, "optRegister", "Register", 3600, 1200);
    optUnregister = RowButton<QRadioButton>(this, "optUnregister", "Unregister", 4800, 1215);

    connect(FileList, &binderly::FileDropList::LineClicked, this, &TfrmBinderly::FileListClick);
    connect(FileList, &binderly::FileDropList::LineDoubleClicked, this, &TfrmBinderly::FileListDblClick);
    connect(FileList, &binderly::FileDropList::FilesDropped, this, &TfrmBinderly::FileListDragDrop);
    // The clicked signal comes from the user's action, not from setChecked, so setting an option
    // in code does not run OptionClick.
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{chkProcess, optQuery, optRegister, optUnregister})
        connect(button, &QAbstractButton::clicked, this, &TfrmBinderly::OptionClick);
}

bool TfrmBinderly::FileExists(const QString& path)
{
    // A folder opens for reading too; only a regular file counts.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    // Opening proves that the file can be read, not just that it is there; the handle closes on
    // return.
    return file.open(QIODevice::ReadOnly);
}

namespace {

// Lets the version reader work on an open QFile. It keeps a reference, so the file must outlive
// it, and the size is taken once, at construction.
class FileSource : public binderly::ByteSource {
public:
    explicit FileSource(QFile& file) : FFile(file), FSize(static_cast<uint64_t>(file.size())) {}
    uint64_t Size() const override { return FSize; }
    bool Read(uint64_t offset, std::span<uint8_t> dst) const override
    {
        // The offset is tested first so that the subtraction cannot wrap. With 100 bytes, reading
        // 20 at offset 90 fails because only 10 remain. A short read also counts as failure.
        if (offset > FSize || dst.size() > FSize - offset || !FFile.seek(static_cast<qint64>(offset)))
            return false;
        return FFile.read(reinterpret_cast<char*>(dst.data()), static_cast<qint64>(dst.size())) ==
               static_cast<qint64>(dst.size());
    }

private:
    QFile& FFile;
    uint64_t FSize;
};

} // namespace

bool TfrmBinderly::ReadVersionInfo(const QString& path)
{
    // A file whose version information cannot be read simply has none.
    std::optional<std::vector<binderly::VersionString>> strings;
    try {
        QFile file(path);
        if (!FileExists(path) || !file.open(QIODevice::ReadOnly))
            return false;
        strings = binderly::ReadPeVersionStrings(FileSource(file));
    } catch (const std::exception&) {
        return false;
    }
    if (!strings)
        return false;
    // The old values are cleared only once the strings have been read; the earlier returns leave
    // those of the previous file in place.
    FCompanyNameValue.clear();
    FProductVersionValue.clear();
    if (auto company = binderly::FindVersionString(*strings, u"CompanyName")) {
        QString name = QString::fromStdU16String(*company);
        // Never split a surrogate pair at the cut.
        const int cut = name.size() > kCompanyNameLength && name.at(kCompanyNameLength - 1).isHighSurrogate()
                            ? kCompanyNameLength - 1
                            : kCompanyNameLength;
        FCompanyNameValue = name.left(cut);
    }
    if (auto version = binderly::FindVersionString(*strings, u"ProductVersion"))
        FProductVersionValue = QString::fromStdU16String(*version);
    // A file can have a company name and still give false here; the product version alone decides.
    return !FProductVersionValue.trimmed().isEmpty();
}

void TfrmBinderly::ShowVersionInfo(const QString& path)
{
    if (ReadVersionInfo(path))
        SetStatus(QStringLiteral("Company Name:  ") + FCompanyNameValue + kCrLf +
                  QStringLiteral("Product Version:  ") + FProductVersionValue);
    else
        SetStatus(QStringLiteral("(No Product Version available for this file)"));
}

// Loads the library, finds the entry point that fits the command and runs it with the time limit.
// The path should equal FCurrentFile, since Report names that one. The command is examined only
// after loading, so a library that fails to load is reported as such whatever the command was.
void TfrmBinderly::RunServerCommand(const QString& path, const QString& command)
{
    // Set before loading, so a failed attempt counts as a call too.
    if (Mode() != TMode::Query)
        FServerCalled = true;
    const auto library = binderly::ServerLibrary::Load(path);
    if (!library) {
        Report(QStringLiteral("Failed!: "), QStringLiteral("Operation Failed!"));
        return;
    }
    const bool registering = command.isEmpty();
    if (!registering && command.compare(QStringLiteral("u"), Qt::CaseInsensitive) != 0) {
        Report(QStringLiteral("Unknown Handle!: "), QStringLiteral("Unknown Command Handle!"));
        return;
    }
    const binderly::ServerEntry entry =
        library->Find(registering ? "DllRegisterServer" : "DllUnregisterServer");
    if (!entry) {
        Report(QStringLiteral("Failed! (Thread/EntryPoint): "), kEntryFailedSingle, true);
        return;
    }
    // The inner block ends the wait cursor before the result is reported.
    binderly::EntryRun run;
    {
        WaitCursor wait;
        run = binderly::RunEntryPoint(library, entry, FServerTimeout);
    }
    switch (run) {
    case binderly::EntryRun::NoThread:
        Report(QStringLiteral("Failed! (Thread/EntryPoint): "), kEntryFailedSingle, true);
        break;
    case binderly::EntryRun::TimedOut:
        Report(QStringLiteral("Failed! (State/Timeout): "), kTimeoutSingle, true);
        break;
    case binderly::EntryRun::Finished:
        if (registering) {
            Report(QStringLiteral("Registered!: "), QStringLiteral("Registered Successfully!"));
        } else {
            Report(QStringLiteral("Unregistered!: "), QStringLiteral("Unregistered Successfully!"));
            // Unregistering outside a drop sets this back to false; registering leaves it as it
            // was.
            FUnregisteredByDrop = FDropMode;
        }
        break;
    }
}

void TfrmBinderly::FileListClick()
{
    // The list signals after its base handler has run, so the current line is already the new one.
    // A line can be current without being selected, and then nothing happens.
    QListWidgetItem* line = FileList->currentItem();
    if (!line || !line->isSelected())
        return;
    FCurrentFile = line->text();
    if (CurrentFileUsable())
        ShowVersionInfo(FCurrentFile);
}

void TfrmBinderly::FileListDblClick()
{
    QListWidgetItem* line = FileList->currentItem();
    if (!line || !line->isSelected())
        return;
    FCurrentFile = line->text();
    if (!CurrentFileUsable())
        return;
    ShowVersionInfo(FCurrentFile);
    // Query mode stops at the version information. Otherwise the result of the command replaces it
    // in the status box, as no drop is under way.
    if (Mode() != TMode::Query)
        ProcessByMode(FCurrentFile);
}

// Without "Process when dropped" the paths are just listed in their order. With it each file is
// handled at once and its line goes on top, so a, b, c end up as c, b, a.
void TfrmBinderly::FileListDragDrop(const QStringList& paths)
{
    FDropMode = true;
    // The guard resets the flag on every way out, exceptions included; otherwise later double
    // clicks would report into the list.
    const auto dropEnds = qScopeGuard([this] { FDropMode = false; });
    FileList->clear();
    for (const QString& path : paths) {
        if (!chkProcess->isChecked()) {
            FileList->addItem(path);
            continue;
        }
        FCurrentFile = path;
        // The first unusable file ends the whole drop: the files after it are not touched, and the
        // status box keeps the reason.
        if (!CurrentFileUsable())
            break;
        if (Mode() == TMode::Query) {
            FileList->insertItem(0, path);
            ShowVersionInfo(path);
        } else {
            // In a drop the command reports into the list, so the version information stays
            // visible in the status box.
            ShowVersionInfo(path);
            ProcessByMode(path);
        }
    }
}

void TfrmBinderly::OptionClick()
{
    // Lines left by a drop that unregistered are cleared when an option changes; after a plain
    // query or listing they stay.
    if (FUnregisteredByDrop && FServerCalled)
        FileList->clear();
}

TfrmBinderly::TMode TfrmBinderly::Mode() const
{
    // Query is what remains when neither of the other two is checked.
    if (optRegister->isChecked())
        return TMode::Register;
    if (optUnregister->isChecked())
        return TMode::Unregister;
    return TMode::Query;
}

void TfrmBinderly::SetStatus(const QString& text)
{
    // The text box breaks lines at LF; CR LF would leave a stray CR.
    QString shown = text;
    Status->setPlainText(shown.replace(kCrLf, QStringLiteral("\n")));
}

bool TfrmBinderly::CurrentFileUsable()
{
    if (FCurrentFile.trimmed().isEmpty()) {
        SetStatus(kNoPath);
        return false;
    }
    if (!FileExists(FCurrentFile)) {
        SetStatus(kNotFound);
        return false;
    }
    return true;
}

// Any mode but Unregister gives the empty command, which registers, so callers must rule out Query
// first.
void TfrmBinderly::ProcessByMode(const QString& path)
{
    RunServerCommand(path, Mode() == TMode::Unregister ? QStringLiteral("u") : QString());
}

// During a drop the short text and the path form one new top line, such as "Registered!: " and the
// path. Otherwise the longer text goes to the status box, with the path on a second line unless
// singleStandsAlone is set.
void TfrmBinderly::Report(const QString& dropText, const QString& singleText, bool singleStandsAlone)
{
    if (FDropMode)
        FileList->insertItem(0, dropText + FCurrentFile);
    else
        SetStatus(singleStandsAlone ? singleText : singleText + kCrLf + FCurrentFile);
}
