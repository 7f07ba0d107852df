#include "app/main/commands/project_open.h"

#include "app/main/main_context.h"
#include "app/main/sync/document_events.h"
#include "app/main/sync/shape_names.h"
#include "app/services/app_state.h"
#include "app/services/form_support.h"
#include "app/services/general_preferences.h"
#include "app/services/outside_world.h"
#include "app/services/projects.h"
#include "app/services/small_services.h"
#include "app/services/units.h"
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_scopes.h"
#include "engine/page/dtp_page.h"
#include "engine/text/dtp_text_shape.h"

#include <QFileInfo>

namespace cmd {

void RefreshGroupTexts(TdtpShape& shape)
{
    for (int i = 0; i < shape.GetShapeCount(); ++i) {
        TdtpShape* child = shape.GetShapes(i);
        if (!child)
            continue;
        if (auto* text = dynamic_cast<TdtpTextBaseShape*>(child)) {
            if (text->ClassName() == TdtpTextShape::StaticClassName())
                text->SetAutoSize(true);
            text->SetDocHeight(text->LoadedHeight());
            text->Refresh();
        }
        RefreshGroupTexts(*child);
    }
}

void NameUnnamedShapes(TdtpPage& page, TShapeNames& names)
{
    for (int i = 0; i < page.GetShapeCount(); ++i)
        if (TdtpShape* shape = page.GetShapes(i); shape && shape->GetName().isEmpty())
            shape->SetName(names.DefaultShapeName(*shape));
}

bool OpenProject(TProjectWindow& window, const QString& fileName, bool asTemplate)
{
    if (!QFileInfo(fileName).isFile()) {
        svc::MessageBox(
            svc::TMsgKind::Warning,
            QStringLiteral("The Selected Project file could not exit! please select another file"));
        return false;
    }
    IMainContext& context = *window.Context;
    TdtpDocument& document = context.Document();
    const svc::TWaitCursor wait;
    try {
        // Read once into a document of its own: a file that is no project leaves the open one as it was.
        TdtpDocument trial;
        trial.LoadFromFile(fileName);
    } catch (const std::exception& e) {
        svc::MessageBox(svc::TMsgKind::Error, QString::fromUtf8(e.what()));
        return false;
    }
    document.ClearUndo();
    svc::ClearProjectState();
    {
        // The old project's shapes go with one notice, not one per shape.
        const TUpdateScope quiet(document);
        window.ResetDocument();
    }
    window.Events->LoadedRulerUnits.clear();
    try {
        document.LoadFromFile(fileName);
        svc::ApplyGeneralPreferences(document);
        // Old projects' grouped texts were laid out by other rules: every page is read for it.
        if (window.Events->ProjectVersion <= 1)
            for (int i = 0; i < document.PageCount(); ++i) {
                document.LoadPageContent(i);
                if (TdtpPage* page = document.GetPages(i))
                    RefreshGroupTexts(*page);
            }
        // Slots and names of pages not read yet follow when they load.
    } catch (const std::exception& e) {
        // Read before, unreadable now: a blank project without changes, not half of the file.
        window.ResetDocument();
        document.ClearUndo();
        document.SetModified(false);
        context.RefreshCommandStates();
        svc::MessageBox(svc::TMsgKind::Error, QString::fromUtf8(e.what()));
        return false;
    }
    svc::AppState().CurrentFileName = asTemplate ? QString() : fileName;
    svc::AppState().ProjectInfo.FileName = svc::AppState().CurrentFileName;
    document.ClearUndo();
    document.SetModified(false);
    context.RefreshShapeTools();
    context.ShowShapePanels();
    svc::AppState().ProjectFileTitle = QFileInfo(fileName).completeBaseName();
    if (!window.Events->LoadedRulerUnits.isEmpty())
        svc::ApplyRulerUnits(window.Events->LoadedRulerUnits);
    if (window.Events->LoadedTransparentText == QStringLiteral("True")) {
        if (TdtpPage* page = document.GetCurrentPage())
            page->SetPageColor(plat::clWhite);
        document.SetHelperMethod(hmPattern);
        document.SetModified(false);
    }
    // The Canvas page's boxes follow the background read.
    context.RefreshCommandStates();
    return true;
}

} // namespace cmd
