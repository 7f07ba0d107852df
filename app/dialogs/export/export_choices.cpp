/*
 * Holds the export wizard's fixed tables and derives results from the user's choices. The group
 * index picks a list of formats, the resize option and page size give a pixel size, and group,
 * format and application state give a proposed folder. DefaultExportLocation alone reads
 * svc::AppState, and it only composes a path, so no folder is created here.
 */
#include "app/dialogs/export/export_choices.h"

#include "app/services/app_state.h"
#include "app/services/input_filters.h"
#include "platform/numtext.h"

#include <cmath>

// The order follows TExportGroupIndex, so egPrint indexes the Print entry.
const std::array<TExportGroup, 3>& ExportGroups()
{
    static const std::array<TExportGroup, 3> groups = {{
        {eiWeb, QStringLiteral("Web"), QStringLiteral("Web"), QStringLiteral("Recommended 72 dpi"), 72},
        {eiPrint, QStringLiteral("Print"), QStringLiteral("Print"), QStringLiteral("Recommended 300 dpi"),
         300},
        {eiDocument, QStringLiteral("Document"), QStringLiteral("Document"), QString(), 72},
    }};
    return groups;
}

QList<TExportFormat> ExportFormatsOf(int group, bool tiffAvailable)
{
    const TExportFormat jpeg{eiJpeg, QStringLiteral("jpeg"), QStringLiteral("JPEG Image File")};
    const TExportFormat png{eiPng, QStringLiteral("png"), QStringLiteral("PNG Image")};
    const TExportFormat emf{eiEmf, QStringLiteral("emf"), QStringLiteral("Enhanced Metafiles")};
    const TExportFormat wmf{eiWmf, QStringLiteral("wmf"), QStringLiteral("Metafiles")};
    const TExportFormat pdf{eiPdf, QStringLiteral("pdf"), QStringLiteral("PDF Image")};
    const TExportFormat ico{eiIco, QStringLiteral("ico"), QStringLiteral("Icon Image")};
    switch (group) {
    case egWeb:
        return {jpeg, png, {eiGif, QStringLiteral("gif"), QStringLiteral("CompuServe GIF Image")}, ico};
    case egPrint: {
        QList<TExportFormat> formats = {
            jpeg, {eiBmp, QStringLiteral("bmp"), QStringLiteral("Windows Bitmap")}, png, emf, wmf};
        // TIFF goes between WMF and PDF when it is offered.
        if (tiffAvailable)
            formats.append({eiTif, QStringLiteral("tif"), QStringLiteral("TIF Image")});
        formats.append(pdf);
        return formats;
    }
    case egDocument:
        return {jpeg, emf, wmf, {eiBmp, QStringLiteral("bmp"), QStringLiteral("WindowsBitmap")}, pdf, ico};
    default:
        return {};
    }
}

const std::array<TPredefinedSize, 6>& PredefinedSizes()
{
    static const std::array<TPredefinedSize, 6> sizes = {{
        {QStringLiteral("Document - Large (1024 X 768 px)"), 1024, 768},
        {QStringLiteral("Document - Small (800 X 600 px)"), 800, 600},
        {QStringLiteral("Web - Large (640 X 480 px)"), 640, 480},
        {QStringLiteral("Web - Small (448 X 336 px)"), 448, 336},
        {QStringLiteral("E - mail - Large (314 X 235 px)"), 314, 235},
        {QStringLiteral("E - mail - Small (160 X 160 px)"), 160, 160},
    }};
    return sizes;
}

bool HasFormatOptions(const QString& formatType)
{
    // Upper-casing lets the lower-case types of ExportFormatsOf match.
    const QString type = formatType.toUpper();
    return type == "JPEG" || type == "BMP" || type == "PNG" || type == "ICO" || type == "GIF";
}

QSizeF ExportPixelSize(const TResizeInputs& in)
{
    // 25.4 millimetres make an inch: an A4 page of 210 x 297 is about 8.27 x 11.69 inches, which
    // Original Size at 96 dpi turns into 794 x 1123.
    const double inchesW = in.PageWidth / 25.4, inchesH = in.PageHeight / 25.4;
    switch (in.Option) {
    case TResizeOption::OriginalSize:
        return QSizeF(double(plat::Round(inchesW * in.RenderDpi)),
                      double(plat::Round(inchesH * in.RenderDpi)));
    case TResizeOption::Percentage:
        // Rounded once, after the percentage: A4 at 96 dpi and 50 percent is 396.85 x 561.26,
        // giving 397 x 561.
        return QSizeF(double(plat::Round(inchesW * in.RenderDpi * in.Percentage / 100)),
                      double(plat::Round(inchesH * in.RenderDpi * in.Percentage / 100)));
    case TResizeOption::Custom:
        return QSizeF(in.CustomWidth, in.CustomHeight);
    case TResizeOption::Dpi:
        return QSizeF(inchesW * in.Dpi, inchesH * in.Dpi);
    case TResizeOption::Predefined: {
        // Written as !(x > 0) so that NaN is refused along with zero and negative extents.
        if (in.Predefined < 0 || in.Predefined >= int(PredefinedSizes().size()) || !(in.PageWidth > 0) ||
            !(in.PageHeight > 0))
            return QSizeF(0, 0);
        const TPredefinedSize& box = PredefinedSizes()[std::size_t(in.Predefined)];
        const double q = in.PageWidth / in.PageHeight;
        // A box relatively wider than the page is limited by its height: upright A4 in 1024 x 768
        // gives about 543 x 768. Otherwise the width limits: A4 on its side gives 1024 x about
        // 724.
        if (double(box.Width) / box.Height > q)
            return QSizeF(box.Height * q, box.Height);
        return QSizeF(box.Width, box.Width / q);
    }
    }
    return QSizeF(0, 0);
}

int ProportionalHeight(int width, double pageWidth, double pageHeight)
{
    if (!(pageWidth > 0) || !(pageHeight > 0))
        return 0;
    // A width of 800 on a 210 x 297 page gives 1131.43, so 1131.
    return plat::RoundInt(width / (pageWidth / pageHeight));
}

int ProportionalWidth(int height, double pageWidth, double pageHeight)
{
    if (!(pageWidth > 0) || !(pageHeight > 0))
        return 0;
    // Going back from a height of 1131 gives 799.7, so 800.
    return plat::RoundInt(height * (pageWidth / pageHeight));
}

QString DefaultExportLocation(int tag, const QString& groupType, const QString& formatType,
                              bool* fromNewProject)
{
    const svc::TAppState& s = svc::AppState();
    const QString format = formatType.toUpper();
    const QString newFolder = s.NewProjectFolder.trimmed();
    if (fromNewProject)
        *fromNewProject = !newFolder.isEmpty();
    // A project folder from the New dialog wins, and tag and group then play no part.
    if (!newFolder.isEmpty())
        return newFolder + '/' + format;
    // The company name comes from a project file: it names a folder only when it is fit to.
    QString company = s.ProjectInfo.CompanyName.trimmed();
    if (!svc::IsValidFileName(company))
        company = QStringLiteral("Untitled");
    const QString base = s.ProjectsFolder + '/' + company + '/';
    // With a blank company, Web and jpeg give Untitled/WEB/JPEG below the projects folder for tag
    // 0, and Untitled/JPEG for any other tag.
    return tag == 0 ? base + groupType.toUpper() + '/' + format : base + format;
}
