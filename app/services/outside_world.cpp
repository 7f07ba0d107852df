/*
 * Implements the program's dialogs, links, network state, waits and settings fetch with Qt and
 * HttpClient, behind replaceable interfaces. One TServices set, built from the real
 * implementations on first use, serves the free functions, so whatever InstallServices puts there
 * takes effect at their next call. The boxes and choosers ask DialogParent for their owner, and
 * the link functions check an address before the URL service sees it. Ending the application sets
 * a flag and emits a signal, which together stop present and later waits.
 */
#include "app/services/outside_world.h"

#include "app/services/app_state.h"
#include "app/services/http_client.h"
#include "app/services/main_window_link.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QNetworkInformation>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <atomic>

namespace svc {

namespace {

// Tells running waits that the application is ending.
class TTerminationNotice : public QObject {
    Q_OBJECT
public:
    // One shared object, so that running waits and the quit watcher meet at the same signal.
    static TTerminationNotice& Instance()
    {
        static TTerminationNotice notice;
        return notice;
    }
signals:
    void Terminating();
};

// Needed beside the signal: the signal wakes waits that are already running, while the flag stops
// those that start later.
std::atomic<bool> GTerminating{false};

void WatchApplicationQuit()
{
    static bool watching = false;
    // Without an application object the flag stays false, so a later call can still connect; once
    // connected, further calls do nothing.
    if (watching || !qApp)
        return;
    watching = true;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &TTerminationNotice::Instance(),
                     [] { SetApplicationTerminating(true); });
}

class TMessageBoxService : public IMessageService {
public:
    int Show(TMsgKind kind, const QString& text, TMsgButtons buttons) override
    {
        QMessageBox box(DialogParent());
        box.setWindowTitle(AppState().AppProductName);
        box.setText(text);
        switch (kind) {
        case TMsgKind::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case TMsgKind::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case TMsgKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case TMsgKind::Confirmation:
            box.setIcon(QMessageBox::Question);
            break;
        }
        switch (buttons) {
        case TMsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case TMsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case TMsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case TMsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case TMsgButtons::YesNoDefaultNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            break;
        }
        box.exec();
        switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok:
            return mrOk;
        case QMessageBox::Yes:
            return mrYes;
        case QMessageBox::No:
            return mrNo;
        default:
            // Cancel has no case of its own and arrives here as mrCancel. A yes/no box that ends
            // without a clicked button counts as No, so closing it never confirms anything.
            return buttons == TMsgButtons::YesNo || buttons == TMsgButtons::YesNoDefaultNo ? mrNo : mrCancel;
        }
    }
};

class TFileDialogChooser : public IFileChooser {
public:
    QString OpenFile(const QString& title, const QString& folder, const QString& filter) override
    {
        // Qt's own dialog matches the patterns without case, as the program's users expect.
        return QFileDialog::getOpenFileName(DialogParent(), title, folder, QtFileFilter(filter), nullptr,
                                            QFileDialog::DontUseNativeDialog);
    }
    QString ChooseFolder(const QString& title, const QString& folder) override
    {
        return QFileDialog::getExistingDirectory(
            DialogParent(), title, folder, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    }
};

class TDesktopUrlService : public IUrlService {
public:
    bool Open(const QString& url) override { return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode)); }
};

class TNetworkInformationState : public INetworkState {
public:
    bool IsOnline() override
    {
        // Without a backend (no network manager, as on build machines) nothing says offline.
        static const bool loaded = QNetworkInformation::loadDefaultBackend();
        const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
        // Only a definite Disconnected counts as offline; an unknown reachability is reported as
        // online.
        return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
    }
};

class TEventLoopDelay : public IDelayService {
public:
    void Wait(int ms) override
    {
        // Done here rather than at program start, since a wait needs the application object
        // anyway.
        WatchApplicationQuit();
        if (ms <= 0 || ApplicationTerminating())
            return;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Ends the wait early when the application quits; the connection disappears with the local
        // loop.
        QObject::connect(&TTerminationNotice::Instance(), &TTerminationNotice::Terminating, &loop,
                         &QEventLoop::quit);
        timer.start(ms);
        // Other events are handled inside this call, so the caller's own code can be entered again
        // before Wait returns.
        loop.exec();
    }
};

// Settings files are small: a short wait, a small body, and never a redirect.
class THttpSettingsFetcher : public ISettingsFetcher {
public:
    // body is written only on success; on false it keeps what the caller had in it.
    bool Fetch(const QString& url, QByteArray& body) override
    {
        const QUrl parsed(url, QUrl::StrictMode);
        if (!parsed.isValid() || (parsed.scheme() != "http" && parsed.scheme() != "https"))
            return false;
        HttpLimits limits;
        limits.ConnectTimeout = std::chrono::milliseconds(5000);
        limits.StallTimeout = std::chrono::milliseconds(5000);
        // Ends a server that sends a few bytes often enough to escape the 5 second stall limit.
        limits.TotalTimeout = std::chrono::milliseconds(15000);
        limits.MaxBodyBytes = 1024 * 1024;
        HttpClient http(limits);
        // Runs at least once per poll round, about every 50 ms, and keeps the windows alive during
        // the blocking Get. Event handlers can therefore run before Fetch returns.
        http.OnStatus = [](HttpClient*, SocketReason, const QString&) { QCoreApplication::processEvents(); };
        const HttpReply reply = http.Get(url.toUtf8(), {});
        if (!reply.Completed() || reply.StatusCode != 200)
            return false;
        body = reply.Body;
        return true;
    }
};

class TSystemColorDialog : public IColorDialog {
public:
    std::optional<TColor> Choose(TColor initial) override
    {
        // Red is in the lowest byte: 0x000080FF splits into red 255, green 128 and blue 0.
        const TColor rgb = plat::ColorToRGB(initial);
        const QColor chosen =
            QColorDialog::getColor(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF), DialogParent(),
                                   QString(), QColorDialog::DontUseNativeDialog);
        if (!chosen.isValid())
            return std::nullopt;
        // The reverse packing: 255 | 128 << 8 | 0 << 16 gives 0x000080FF again. Alpha is dropped.
        return TColor(chosen.red() | chosen.green() << 8 | chosen.blue() << 16);
    }
};

TServices& Installed()
{
    // Built on the first call, so it does not depend on the order in which static objects are
    // initialised.
    static TServices services = RealServices();
    return services;
}

} // namespace

// Makes new objects on each call, so a caller can replace single members and install the result
// without touching the installed set.
TServices RealServices()
{
    TServices s;
    s.Messages = std::make_shared<TMessageBoxService>();
    s.Files = std::make_shared<TFileDialogChooser>();
    s.Urls = std::make_shared<TDesktopUrlService>();
    s.Network = std::make_shared<TNetworkInformationState>();
    s.Delays = std::make_shared<TEventLoopDelay>();
    s.Fetcher = std::make_shared<THttpSettingsFetcher>();
    s.Colors = std::make_shared<TSystemColorDialog>();
    return s;
}

TServices& Services()
{
    return Installed();
}

void InstallServices(TServices services)
{
    // Assigns into the same object: a reference from Services() stays valid but then shows the new
    // members. The functions below use Messages and Urls without a null test, so both must be set.
    Installed() = std::move(services);
}

QWidget* DialogParent()
{
    // The modal window that is running owns what it raises: a dialog that stays on top would otherwise
    // cover a box given the main window.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // Before the main window is registered the result is null, and the dialog opens without a
    // parent.
    IMainWindow* main = frmMain();
    return main ? main->Window() : nullptr;
}

int MessageBox(TMsgKind kind, const QString& text, TMsgButtons buttons)
{
    return Services().Messages->Show(kind, text, buttons);
}

void ShowInformation(const QString& text)
{
    MessageBox(TMsgKind::Information, text, TMsgButtons::Ok);
}

// "Images (*.png;*.jpg)|*.png;*.jpg" becomes "Images (*.png *.jpg)": the group in the description
// equals the patterns, so it is cut off before they are appended.
QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList entries;
    // Takes the parts in pairs; a last part without a partner, as after a closing "|", is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        // Removes patterns that held only blanks and became empty by trimming.
        patterns.removeAll(QString());
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // Qt reads the last parenthesised group as the patterns, so they always go last; a description
        // that already ends with them keeps its text and gets them once, in Qt's form.
        static const QRegularExpression trailingGroup(QStringLiteral("\\s*\\(([^()]*)\\)$"));
        QString text = description;
        const QRegularExpressionMatch group = trailingGroup.match(description);
        if (group.hasMatch() && !patterns.isEmpty()) {
            static const QRegularExpression separators(QStringLiteral("[;, ]"));
            const QStringList own = group.captured(1).split(separators, Qt::SkipEmptyParts);
            // Case and separators do not matter but the order does: "(*.JPG, *.png)" matches
            // "*.jpg;*.png", while the reversed list stays in the text.
            if (own.join(';').compare(patterns.join(';'), Qt::CaseInsensitive) == 0)
                text.truncate(group.capturedStart());
        }
        entries << text + " (" + patterns.join(' ') + ")";
    }
    return entries.join(";;");
}

bool OpenWebLink(const QString& url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme != "http" && scheme != "https")
        return false;
    // Passes on the parsed form, not the text received, so what was checked is what gets opened.
    return Services().Urls->Open(parsed.toString(QUrl::FullyEncoded));
}

bool IsBareMailAddress(const QString& address)
{
    if (address.count('@') != 1 || address.startsWith('@') || address.endsWith('@'))
        return false;
    // In a mailto link "?" and "&" introduce further fields, "," and ";" can separate recipients,
    // and "%" could encode any of these.
    for (QChar c : address)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSpace() || c == '?' || c == '&' || c == '%' ||
            c == ',' || c == ';')
            return false;
    return true;
}

bool OpenMailLink(const QString& address)
{
    if (!IsBareMailAddress(address))
        return false;
    return Services().Urls->Open("mailto:" + address);
}

bool ApplicationTerminating()
{
    return GTerminating.load();
}

void SetApplicationTerminating(bool value)
{
    // Stored before the signal goes out, so code that resumes because of it already finds the flag
    // set. Passing false only clears the flag and lets later waits run again.
    GTerminating.store(value);
    if (value)
        emit TTerminationNotice::Instance().Terminating();
}

} // namespace svc

#include "outside_world.moc"
