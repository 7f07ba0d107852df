#pragma once
// Loading a project or template file into the main document, and what a load leaves behind: the
// texts of old projects laid out again, unnamed shapes named, the transparent background.
#include <QString>
#include <functional>

class IMainContext;
class TdtpDocument;
class TdtpPage;
class TdtpShape;
class TDocumentEvents;
class TShapeNames;

namespace cmd {

// The window routines a load calls.
struct TProjectWindow {
    IMainContext* Context = nullptr;
    TDocumentEvents* Events = nullptr;
    TShapeNames* Names = nullptr;
    std::function<void()> ResetDocument;
    std::function<void()> ShowNoDocumentState;
    // No shape's values or bars left in the tool panels.
    std::function<void()> ClearShapeTools;
    std::function<void(const QString& file, const QString& date, const QString& time)> SetStatusFile;
};

// Loads fileName (a template leaves no file name behind). A missing file is reported before anything
// changes; so is a file that cannot be read, and the open project stays as it was. True when loaded.
bool OpenProject(TProjectWindow& window, const QString& fileName, bool asTemplate);

// Every text shape under shape (groups at any depth) gets back the height it was read with and is laid
// out again; plain texts size themselves.
void RefreshGroupTexts(TdtpShape& shape);

// Shapes of the page without a name get their class's next default name.
void NameUnnamedShapes(TdtpPage& page, TShapeNames& names);

} // namespace cmd
