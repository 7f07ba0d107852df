/*
 * Shows pages of a compiled help file by giving them URLs of a private scheme, which the browser
 * resolves back to reads from the open file. The window owns that file and lends the browser a
 * plain pointer, so the pointer has to be cleared before the file is closed or replaced. A topic
 * request opens the file if needed, picks a page, then places and raises the window.
 */
#include "app/main/help/help_viewer.h"

#include "app/main/help/chm_file.h"
#include "app/services/app_state.h"
#include "app/services/form_support.h"
#include "app/services/outside_world.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kScheme = QStringLiteral("chm");

QUrl TopicUrl(const QString& topic)
{
    QUrl url;
    url.setScheme(kScheme);
    url.setPath(topic.startsWith('/') ? topic : '/' + topic);
    return url;
}
} // namespace

THelpBrowser::THelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("HelpBrowser"));
    // The browser must not follow links itself, since web links have to leave it. A relative link
    // is resolved against the current page first: "Setup.htm" on chm:/Guide/Start.htm becomes
    // chm:/Guide/Setup.htm.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const QUrl target = source().resolved(url);
        if (target.scheme() == kScheme)
            setSource(target);
        else
            svc::OpenWebLink(target.toString());
    });
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() != kScheme || !FFile)
        return {};
    QByteArray data;
    if (!FFile->Read(name.path(), data))
        return {};
    // Pages and style sheets are handed over as text decoded from UTF-8; other resources, such as
    // pictures, stay raw bytes.
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(data);
    return data;
}

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FBrowser = new THelpBrowser(this);
    layout->addWidget(FBrowser);
    resize(760, 560);
}

THelpWindow::~THelpWindow()
{
    // FFile is destroyed before the base class deletes the child browser, which would otherwise
    // hold a dangling pointer meanwhile.
    FBrowser->SetFile(nullptr);
}

bool THelpWindow::OpenFile(const QString& helpFile)
{
    // After a failed open FFile is null, so asking for the same name again makes a new attempt.
    if (FFile && FFileName == helpFile)
        return true;
    FBrowser->SetFile(nullptr);
    FFile = TChmFile::Open(helpFile);
    FFileName = helpFile;
    FBrowser->SetFile(FFile.get());
    return bool(FFile);
}

void THelpWindow::ShowTopic(const QString& helpFile, const QString& topic)
{
    setWindowTitle(svc::AppState().AppProductName + tr(" Help"));
    if (!OpenFile(helpFile)) {
        FBrowser->setHtml(QStringLiteral("<h3>%1</h3><p>%2</p>")
                              .arg(tr("Help is not available"),
                                   tr("The help file %1 cannot be read.").arg(helpFile.toHtmlEscaped())));
    } else {
        QString page = topic.isEmpty() ? FFile->DefaultTopic() : topic;
        // A topic the file lacks falls back to the default page instead of an empty view.
        if (page.isEmpty() || !FFile->Contains(page))
            page = FFile->DefaultTopic();
        if (page.isEmpty())
            FBrowser->setHtml(QStringLiteral("<p>%1</p>").arg(tr("The help file names no start page.")));
        else
            FBrowser->setSource(TopicUrl(page), QTextDocument::HtmlResource);
    }
    // Done at the first showing only, so a later topic leaves the window where the user put it.
    // With 800 x 600 available, 760 x 560 shrinks to 720 x 540.
    if (!FPlaced) {
        // Over the main window and wholly on its screen, however small the screen is.
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (const QScreen* screen = owner && owner->screen() ? owner->screen() : this->screen())
            resize(size().boundedTo(screen->availableGeometry().size() * 9 / 10));
        svc::CentreWindow(this, owner);
        FPlaced = true;
    }
    show();
    raise();
    activateWindow();
}
