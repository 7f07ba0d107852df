/*
 * Exports the current page to the desktop and passes the result on to another program. Both public
 * commands open the wait window and call ExportPage, which fills the shared export job, runs it
 * and returns the path, or an empty string as the sign to stop. A PDF is then opened; a JPEG is
 * attached to a mail or embedded in a text document, which is opened in its turn. Errors thrown on
 * the way end in a message box within the command.
 */
#include "app/main/commands/output_commands.h"

#include "app/dialogs/export/export_job.h"
#include "app/dialogs/frm_pro.h"
#include "app/main/commands/odt_writer.h"
#include "app/main/main_context.h"
#include "app/services/app_state.h"
#include "app/services/desktop_services.h"
#include "app/services/folders.h"
#include "app/services/input_filters.h"
#include "app/services/outside_world.h"
#include "app/services/shaded_window.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "engine/raster/raster_save_settings.h"
#include "platform/regular_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <cmath>
#include <memory>

namespace {

// A JPEG of the page at print resolution stays well below this.
constexpr std::int64_t kMaxPictureBytes = 512LL * 1024 * 1024;

// The "Please Wait ..." window for the scope of one output.
class TPleaseWait {
public:
    explicit TPleaseWait(QWidget* owner) : FForm(std::make_unique<Tfrmpro>(owner))
    {
        FForm->show();
        Set(10);
    }
    // Closing in the destructor covers early returns and exceptions as well as the normal end.
    ~TPleaseWait() { FForm->close(); }
    TPleaseWait(const TPleaseWait&) = delete;
    TPleaseWait& operator=(const TPleaseWait&) = delete;

    void Set(int value)
    {
        FForm->advpro()->setValue(value);
        // The export runs on the window's own thread, so pending events are handled here to let
        // the bar repaint. Other handlers of the application can therefore run inside Set.
        QCoreApplication::processEvents();
    }
    QProgressBar* Bar() const { return FForm->advpro(); }

private:
    std::unique_ptr<Tfrmpro> FForm;
};

QString Desktop()
{
    const QString desktop = svc::GetSpecialFolderPath(svc::TSpecialFolder::Desktop);
    svc::ForceFolders(desktop);
    return desktop;
}

// The current page at the render resolution into desktop/title.format; the written path, or empty
// after telling the user that nothing was written.
QString ExportPage(IMainContext& context, TPleaseWait& wait, const QString& format)
{
    TdtpDocument& document = context.Document();
    TdtpPage* page = document.GetCurrentPage();
    // Without a current page the result is empty and no message appears.
    if (!page)
        return {};
    const QString desktop = Desktop();
    SetJpegQuality(100);
    // The job is shared state: the calls below take no file name or size, so the fields must be
    // filled before them.
    TExportJob& job = ExportJob();
    job.ExportLocation = desktop;
    const double dpi = document.RenderDPI();
    // Millimetres become inches and then whole pixels: 210 mm at 300 dpi is 2480.3, so 2480; a
    // height of 297 mm gives 3508.
    job.ExportWidth = float(std::nearbyint(page->DocWidth() / 25.4 * dpi));
    job.ExportHeight = float(std::nearbyint(page->DocHeight() / 25.4 * dpi));
    job.ExportFolder = desktop;
    job.ExportFileName = ExportTitle();
    job.ExportFormat = format;
    // The desktop may hold another file of that name: it is replaced only when the user says so.
    if (!MayWriteExportFile())
        return {};
    wait.Set(20);
    TExportProgressBars progress(nullptr, wait.Bar());
    procExport({}, &progress);
    wait.Set(75);
    // Asked for before the failure test, since the error message names the path too.
    const QString path = ExportFilePath();
    // procExport clears the flag when it starts: it speaks of this export only.
    if (job.ExportFailed != 0) {
        svc::MessageBox(svc::TMsgKind::Error,
                        QStringLiteral("The design could not be exported to %1").arg(path));
        return {};
    }
    return path;
}

// xdg-mime can succeed and still print nothing when no default program is set, so both the status
// and the answer are tested.
bool HasDocumentApplication()
{
    QByteArray answer;
    const int status = svc::DesktopServices().Processes->Run(
        QStringLiteral("xdg-mime"), {"query", "default", "application/vnd.oasis.opendocument.text"}, &answer);
    return status == 0 && !answer.trimmed().isEmpty();
}

} // namespace

QString ExportTitle()
{
    // Trimmed first, so a title made only of spaces counts as nameless and becomes "Untitled".
    const QString title = svc::AppState().ProjectFileTitle.trimmed();
    // A name that cannot be one file name of the desktop gives way too.
    return title.isEmpty() || !svc::IsValidFileName(title) ? QStringLiteral("Untitled") : title;
}

void TOutputCommands::ExportPdf()
{
    try {
        // Declared inside the try so that the wait window is already closed when the catch block
        // shows its message.
        TPleaseWait wait(FContext.MainWindow());
        const QString path = ExportPage(FContext, wait, QStringLiteral("pdf"));
        if (path.isEmpty())
            return;
        svc::DesktopServices().Opener->OpenFile(path);
        wait.Set(100);
    } catch (const std::exception& e) {
        svc::MessageBox(svc::TMsgKind::Error, QString::fromUtf8(e.what()));
    }
}

// Both modes start from the same JPEG on the desktop. Mail attaches that file and returns; the
// rest of the method serves the document mode.
void TOutputCommands::ExportToWordDocument(TSendMode mode)
{
    try {
        TPleaseWait wait(FContext.MainWindow());
        const QString path = ExportPage(FContext, wait, QStringLiteral("jpeg"));
        if (path.isEmpty())
            return;
        if (mode == TSendMode::Mail) {
            wait.Set(85);
            // Only the attachment is given; subject, text and recipient are left for the mail
            // program.
            SendByMail({}, {}, {}, {}, {}, {}, path);
            wait.Set(100);
            return;
        }
        wait.Set(80);
        // Checked after the export, so the JPEG stays on the desktop even when the document is not
        // made.
        if (!HasDocumentApplication()) {
            svc::ShowInformation(QStringLiteral("MSOffice is not installed"));
            return;
        }
        wait.Set(85);
        TOdtPicture picture;
        picture.Jpeg = plat::ReadRegularFile(path, kMaxPictureBytes);
        // The document goes into the JPEG's folder under the same title, numbered if that name is
        // taken.
        const QString document = WriteOdtDocument(QFileInfo(path).path(), ExportTitle(), picture);
        wait.Set(95);
        if (!svc::DesktopServices().Opener->OpenFile(document))
            svc::ShowInformation(QStringLiteral("MSOffice is not installed"));
        wait.Set(100);
    } catch (const std::exception& e) {
        svc::MessageBox(svc::TMsgKind::Error, QString::fromUtf8(e.what()));
    }
}

int SendByMail(const QString& subject, const QString& note, const QString& recipientAddress,
               const QString& recipientName, const QString& senderAddress, const QString& senderName,
               const QString& attachment)
{
    Q_UNUSED(recipientName);
    Q_UNUSED(senderAddress);
    Q_UNUSED(senderName);
    // Each option and its value are separate list elements, so a subject with spaces stays one
    // argument. With only an attachment "/d/A.jpeg" the list is --utf8, --attach, /d/A.jpeg.
    QStringList arguments{QStringLiteral("--utf8")};
    if (!subject.isEmpty())
        arguments << QStringLiteral("--subject") << subject;
    if (!note.isEmpty())
        arguments << QStringLiteral("--body") << note;
    if (!attachment.isEmpty())
        arguments << QStringLiteral("--attach") << attachment;
    // Only a plain address: anything else could read as an option or add recipients.
    if (svc::IsBareMailAddress(recipientAddress) && !recipientAddress.startsWith('-'))
        arguments << recipientAddress;
    // The recipient, if accepted, comes last: xdg-email reads arguments that are not options as
    // addresses.
    return svc::DesktopServices().Processes->Run(QStringLiteral("xdg-email"), arguments);
}
