#pragma once
// What the export wizard offers: use groups, file formats by group, predefined sizes, and the
// arithmetic of the output size and the proposed destination.
#include <QList>
#include <QSizeF>
#include <QString>
#include <array>

// The images of the wizard's lists (export_icons.h draws them).
enum TExportImage : int {
    eiBmp = 0,
    eiJpeg = 1,
    eiGif = 2,
    eiPng = 3,
    eiTif = 4,
    eiPdf = 5,
    eiEmf = 6,
    eiWmf = 7,
    eiIco = 8,
    eiWeb = 9,
    eiPrint = 10,
    eiDocument = 11
};

enum TExportGroupIndex : int { egWeb = 0, egPrint = 1, egDocument = 2 };

struct TExportGroup {
    TExportImage Image;
    QString Type;
    QString Description;
    QString Description1;
    // Dots per inch the resolution option starts from.
    int Dpi;
};

struct TExportFormat {
    TExportImage Image;
    // The file's extension.
    QString Type;
    QString Description;
};

struct TPredefinedSize {
    QString Text;
    int Width;
    int Height;
};

const std::array<TExportGroup, 3>& ExportGroups();
// The formats of a group in list order; TIFF only while it can be written.
QList<TExportFormat> ExportFormatsOf(int group, bool tiffAvailable);
const std::array<TPredefinedSize, 6>& PredefinedSizes();

// Formats that have an options stage; the others go from the format straight to the size.
bool HasFormatOptions(const QString& formatType);

enum class TResizeOption { Dpi, OriginalSize, Predefined, Custom, Percentage };

struct TResizeInputs {
    // The page in millimetres and the document's render resolution in dots per inch.
    double PageWidth = 0;
    double PageHeight = 0;
    double RenderDpi = 0;
    TResizeOption Option = TResizeOption::Dpi;
    int Predefined = 0;
    int CustomWidth = 0;
    int CustomHeight = 0;
    int Percentage = 0;
    int Dpi = 0;
};

// The output size in pixels. Original Size and Percentage are rounded (half to even); Dpi and
// Predefined are not, and are rounded when the page is rendered. A page without extent gives 0 x 0
// where its proportion would be needed.
QSizeF ExportPixelSize(const TResizeInputs& in);

// The custom size's twin that keeps the page's proportion: the height for a width, or the width for
// a height; 0 for a page without extent.
int ProportionalHeight(int width, double pageWidth, double pageHeight);
int ProportionalWidth(int height, double pageWidth, double pageHeight);

// The folder an export proposes for the group's and format's types (tag 0: group and format
// folders, else the format's alone), below the project's folder from the New dialog when there is
// one, else below the projects folder and the company name ("Untitled" when it is blank or no name
// a folder may have). fromNewProject tells which of the two it is.
QString DefaultExportLocation(int tag, const QString& groupType, const QString& formatType,
                              bool* fromNewProject);
