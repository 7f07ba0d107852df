#pragma once
// The export job: the current page of the main document rendered at the export size and written as
// an image file or a one-page PDF. The export wizard fills the job, and so do the main window's PDF,
// word-processor and mail commands, which run the export without any wizard.
#include <QPointer>
#include <QString>

class QProgressBar;

struct TExportJob {
    QString ExportFolder;
    // Without extension.
    QString ExportFileName;
    // The extension without its dot, as chosen ("jpeg", "png", "pdf", ...).
    QString ExportFormat;
    // Pixels; rounded half to even when the page is rendered.
    float ExportWidth = 0;
    float ExportHeight = 0;
    // The destination the wizard proposes.
    QString ExportLocation;
    // 1 after an export that wrote nothing, else 0.
    int ExportFailed = 0;
};

// The one job of the process.
TExportJob& ExportJob();

// What the export takes from the wizard beside the job.
struct TExportOptions {
    // The chosen format's transparency box (png, gif and ico have one).
    bool Transparent = false;
    // The picture is written in shades of grey.
    bool Greyscale = false;
};

// The two bars that follow an export: the wizard's (pbConvertion) and the "Please Wait ..." window's
// (advpro).
class IExportProgress {
public:
    virtual ~IExportProgress() = default;
    virtual void SetConvertion(int value) = 0;
    virtual void SetPro(int value) = 0;
};

// The sink for real bars; either may be null or go away while the export runs.
class TExportProgressBars : public IExportProgress {
public:
    TExportProgressBars(QProgressBar* convertion, QProgressBar* pro);
    void SetConvertion(int value) override;
    void SetPro(int value) override;

private:
    QPointer<QProgressBar> FConvertion;
    QPointer<QProgressBar> FPro;
};

// ExportFolder + "/" + ExportFileName + "." + ExportFormat.
QString ExportFilePath();
// True when no file lies at ExportFilePath() or the user agrees to replace it (No is the default).
bool MayWriteExportFile();

// The dots per inch of the export: its width over the current page's width in inches; 0 without a page.
double ExportDotsPerInch(const TExportJob& job);

// Renders the current page of the main document at the job's size and writes it to ExportFilePath():
// through the image filer by the extension, or as a one-page PDF. ExportFailed is 0 when it starts
// and 1 when nothing could be written; the file that was there before stays as it was then. Never
// raises. Its pauses go through the delay service, so events are processed meanwhile.
void procExport(const TExportOptions& options = {}, IExportProgress* progress = nullptr);
