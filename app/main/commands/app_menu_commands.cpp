/*
 * Connects the application menu, the Help and View actions, the quick-access buttons and the text
 * tools to their handlers, and carries out the commands that take more than one call. Many entries
 * just pass to the callbacks in FHost, which may be empty and are tested before use. NewLogo
 * builds a fresh design from the New dialog, and output as PDF, document or mail goes through
 * SavedFirst before FOutput runs. LoadAppMenuRecent gives FRecentList to the pane, so an index
 * clicked there can be looked up in OpenRecent.
 */
#include "app/main/commands/app_menu_commands.h"

#include "app/dialogs/canvas_size.h"
#include "app/dialogs/frm_about_us.h"
#include "app/dialogs/frm_new.h"
#include "app/dialogs/frm_preference_panel.h"
#include "app/main/commands/command_binding.h"
#include "app/main/commands/command_services.h"
#include "app/main/commands/output_commands.h"
#include "app/main/main_context.h"
#include "app/main/panels/dock_panel.h"
#include "app/main/ribbon/app_menus.h"
#include "app/services/app_state.h"
#include "app/services/content_migration.h"
#include "app/services/outside_world.h"
#include "app/services/projects.h"
#include "app/services/routines/selection_routines.h"
#include "app/services/routines/shape_factory.h"
#include "app/services/units.h"
#include "app/widgets/color_picker_button.h"
#include "app/widgets/track_bar.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Runs a handler as the menu's handlers run: exceptions end it quietly.
template <class F> void Quietly(F&& f)
{
    try {
        f();
    } catch (...) {
    }
}

void Call(const std::function<void()>& f)
{
    if (f)
        Quietly(f);
}

} // namespace

// The context and the output commands are kept as references and must outlive this object; the
// host's callbacks are moved in and belong to it.
TAppMenuCommands::TAppMenuCommands(IMainContext& context, TAppMenuHost host, TOutputCommands& output)
    : FContext(context), FHost(std::move(host)), FOutput(output)
{
}

// Call this once, after the named controls exist: a second call would connect everything again and
// run each command twice. The handlers capture this object, so it must live as long as the
// controls can send signals.
void TAppMenuCommands::Bind()
{
    IMainContext& c = FContext;
    auto* menu = c.Control<TAppMenu>(QStringLiteral("AdvPreviewMainMenu"));
    // The menu is also the connection's context object, so Qt drops the connection when the menu
    // is destroyed.
    QObject::connect(menu, &TAppMenu::ItemClicked, menu, [this, &c](int item) {
        // Items 1, 6, 7 and 8 are absent because they act through their sub-items below.
        switch (item) {
        case 0:
            NewLogo();
            break;
        case 2:
            Call(FHost.Save);
            break;
        case 3:
            Call(FHost.SaveAs);
            break;
        case 4:
            Call(FHost.Revert);
            break;
        case 5:
            Quietly([this] { svc::ImportPicture(QStringLiteral("Picture"), FContext.Document()); });
            break;
        case 9:
            Call(FHost.Close);
            break;
        case 10:
            c.Action(QStringLiteral("mnuSaveTemplate"))->trigger();
            break;
        default:
            break;
        }
    });
    QObject::connect(menu, &TAppMenu::SubItemClicked, menu, [this, &c](int item, int sub) {
        // Export's choices in their order: print, online, greyscale.
        const int exportTags[] = {1, 3, 2};
        // For item 1, sub-item 1 triggers the template action and any other sub-item calls Open.
        // For item 6 the sub-item must lie in 0 to 2, since it indexes exportTags: sub-item 1
        // becomes tag 3. SendDocument can be reached from item 7 as well as item 8.
        if (item == 1 && sub == 1)
            c.Action(QStringLiteral("mnuOpenLogoTemplate"))->trigger();
        else if (item == 1)
            Call(FHost.Open);
        else if (item == 6 && sub >= 0 && sub < 3 && FHost.Export)
            Quietly([&] { FHost.Export(exportTags[sub]); });
        else if (item == 7 && sub == 0)
            Call(FHost.Print);
        else if (item == 7 && sub == 1)
            PrintPdf();
        else if ((item == 7 && sub == 2) || (item == 8 && sub == 1))
            SendDocument();
        else if (item == 8 && sub == 0)
            SendMail();
    });
    QObject::connect(menu, &TAppMenu::RecentClicked, menu, [this](int index) { OpenRecent(index); });
    // The classic New Logo (Ctrl+N) is the menu's New.
    cmd::BindCommand(c, {"mnuNewLogo"}, [this] { NewLogo(); });
    // Exit closes the window, which asks about unsaved work.
    QObject::connect(menu->ExitButton(), &QToolButton::clicked, menu, [&c] { c.MainWindow()->close(); });
    QObject::connect(menu->PreferencesButton(), &QToolButton::clicked, menu,
                     [] { Quietly([] { ShowPanel(); }); });

    // The position in this array is the number at the end of the action's name, 0 to 8. An entry
    // put in the middle shifts all later ones to other menu items.
    const std::function<void()> help[] = {
        [this] {
            if (FHost.ShowHelpTopic)
                FHost.ShowHelpTopic(svc::AppState().HelpFilePath);
        },
        [] { svc::OpenWebLink(svc::AppState().TutorialsUrl); },
        [] { svc::OpenWebLink(svc::AppState().HomePageUrl); },
        [] { svc::OpenWebLink(svc::AppState().LogoDesignUrl); },
        [this] { Call(FHost.CheckForUpdate); },
        [this] { Call(FHost.ShowTips); },
        [] { svc::OpenWebLink(svc::AppState().TrademarkUrl); },
        [] { svc::MigrateContent(); },
        [&c] {
            TfrmAboutUs about(c.MainWindow());
            cmd::RunDialog(about);
        },
    };
    for (int i = 0; i < int(std::size(help)); ++i) {
        // A copy for the connection to keep, because the array is local to Bind and is gone when
        // the action fires.
        const std::function<void()> action = help[i];
        QObject::connect(c.Action(QStringLiteral("AdvPreviewHelpMenuItem%1").arg(i)), &QAction::triggered,
                         menu, [action] { Quietly(action); });
    }
    // Paired by position like the help entries: AdvPreviewViewMenuItem0 shows DockpanelLeft2, so
    // the order must follow the menu.
    const char* const docks[] = {"DockpanelLeft2",  "DockPanelLeft3",  "dockpanelLeft1",
                                 "DockPanelRight2", "DockPanelRight1", "dockPanelRight3"};
    for (int i = 0; i < int(std::size(docks)); ++i) {
        const QString dock = QString::fromLatin1(docks[i]);
        QObject::connect(c.Action(QStringLiteral("AdvPreviewViewMenuItem%1").arg(i)), &QAction::triggered,
                         menu, [&c, dock] { c.Control<TDockPanel>(dock)->ShowPanel(); });
    }

    // Takes the action by value, since it runs long after Bind has returned, and wraps it in
    // Quietly, so the handlers given to it need no try of their own.
    auto onClick = [&c, menu](const char* name, std::function<void()> action) {
        QObject::connect(c.Control<QToolButton>(QString::fromLatin1(name)), &QToolButton::clicked, menu,
                         [action] { Quietly(action); });
    };
    onClick("AdvShapeButton4", [this] { Call(FHost.Save); });
    onClick("AdvShapeButton5", [this] { Call(FHost.Print); });
    onClick("AdvShapeButton6", [this] {
        if (FHost.Export)
            FHost.Export(0);
    });
    onClick("AdvShapeButton7", [this] { Call(FHost.ZoomToPage); });
    onClick("GMBtnTagline", [this] { TaglineNotice(); });

    // The text buttons of the Advanced Tools dock.
    const std::pair<const char*, int> styles[] = {
        {"btnBold", 0}, {"btnItai", 1}, {"btnUnderLine", 2}, {"btnstr", 3}};
    for (const auto& [name, style] : styles) {
        auto* button = c.Control<QToolButton>(QString::fromLatin1(name));
        // A plain copy, because lambdas could not capture a structured binding before C++20.
        const int s = style;
        // Qt sends clicked after a checkable button has changed, so isChecked already gives the
        // new state to apply.
        QObject::connect(button, &QToolButton::clicked, menu, [&c, button, s] {
            Quietly([&] { svc::SetSelectionFontStyle(c.Document(), s, button->isChecked()); });
            // The tool bars' twins show the text's style again.
            c.RefreshShapeTools();
        });
    }
    // The alignment numbers do not follow the order of the rows: btnCAlign sends 2 and btnRAlign
    // sends 1. Others names the two buttons to release, so each row must list both of the
    // remaining ones.
    const struct {
        const char* Name;
        int Alignment;
        const char* Others[2];
    } alignments[] = {{"btnLAlign", 0, {"btnCAlign", "btnRAlign"}},
                      {"btnCAlign", 2, {"btnRAlign", "btnLAlign"}},
                      {"btnRAlign", 1, {"btnCAlign", "btnLAlign"}}};
    for (const auto& a : alignments) {
        const int alignment = a.Alignment;
        const QString first = QString::fromLatin1(a.Others[0]), second = QString::fromLatin1(a.Others[1]);
        onClick(a.Name, [&c, alignment, first, second] {
            // Runs before the other buttons are released, so if it throws they keep their state.
            svc::SetSelectionTextAlignment(c.Document(), alignment);
            c.Control<QToolButton>(first)->setChecked(false);
            c.Control<QToolButton>(second)->setChecked(false);
        });
    }
}

void TAppMenuCommands::LoadAppMenuRecent()
{
    FRecentList.clear();
    // Empty paths are left out before the pane is filled, so pane and list keep the same
    // numbering: from "a", an empty path and "b", index 1 is "b" in both.
    for (const QString& path : svc::RecentFiles())
        if (!path.isEmpty())
            FRecentList << path;
    FContext.Control<TAppMenu>(QStringLiteral("AdvPreviewMainMenu"))->SetRecentProjects(FRecentList);
}

void TAppMenuCommands::OpenRecent(int index)
{
    if (FRecentList.isEmpty() || index < 0 || index >= FRecentList.size())
        return;
    // The open routine asks first, as every way of replacing the design does.
    if (FHost.OpenRecent)
        Quietly([&] { FHost.OpenRecent(FRecentList[index]); });
}

// Asks about unsaved work, runs the dialog, then resets the document and sets it up from the
// dialog's fields. Refusing the first question or cancelling the dialog returns before the
// document is reset, and also skips the refreshes at the end.
void TAppMenuCommands::NewLogo()
{
    try {
        if (FHost.SaveChanges && !FHost.SaveChanges())
            return;
        // Lives until the end of the try block, so its fields can still be read after it has
        // closed.
        TfrmNew dialog(FContext.MainWindow());
        if (cmd::RunDialog(dialog) != svc::mrOk)
            return;
        if (FHost.ResetDocument)
            FHost.ResetDocument();
        // The reset forgets the last project; the file name and folder chosen in New are the new one's,
        // which the first save offers.
        svc::TAppState& state = svc::AppState();
        // Copies, not references, because both fields have to survive ClearProjectState and are
        // written back after it.
        const QString title = state.ProjectFileTitle, folder = state.NewProjectFolder;
        svc::ClearProjectState();
        state.ProjectFileTitle = title;
        state.NewProjectFolder = folder;
        TdtpDocument& document = FContext.Document();
        // Read as the dialog's checks read them ("2,5" is 2.5).
        const double dpi = NumberOfText(dialog.txtResolution()->text().trimmed());
        const QString unit = dialog.cmbMesure()->currentText().trimmed();
        document.SetRenderDPI(dpi);
        // The entered size is converted to millimetres with the chosen unit and the same
        // resolution the document has just been given; the height below is treated alike.
        document.SetDefaultPageWidth(
            float(svc::ToMillimetres(unit, dpi, NumberOfText(dialog.txtWidth()->text().trimmed()))));
        document.SetDefaultPageHeight(
            float(svc::ToMillimetres(unit, dpi, NumberOfText(dialog.txtHeight()->text().trimmed()))));
        svc::ApplyRulerUnits(unit);
        // The choices are tested in turn and the first checked one wins. White and colour set only
        // the default page colour, while transparent is a white page combined with the hmPattern
        // helper.
        if (dialog.optWhite()->isChecked()) {
            document.SetDefaultPageColor(plat::clWhite);
        } else if (dialog.optBackgroundColor()->isChecked()) {
            document.SetDefaultPageColor(dialog.cpbBackground()->SelectionColor());
        } else if (dialog.optTransparent()->isChecked()) {
            document.SetHelperMethod(hmPattern);
            document.SetDefaultPageColor(plat::clWhite);
        } else if (dialog.optBackgrountImage()->isChecked()) {
            document.SetHelperMethod(hmNone);
            // The picture goes to the current page itself, not to a page default as the colours
            // do, so without a page only the helper method changes.
            if (TdtpPage* page = document.GetCurrentPage()) {
                page->SetPageColor(0xFFFFFF);
                page->Background().LoadFromFile(dialog.txtPictureFile()->text().trimmed());
                page->SetBackgroundTiled(dialog.chkBackgroundTiled()->isChecked());
            }
        }
        svc::TItemObject& info = svc::AppState().ProjectInfo;
        info.CompanyName = dialog.cmbCompanies()->currentText().trimmed();
        info.LastSaveDate = QDateTime::currentDateTime();
        // Comes after the page setup, so that undo cannot step back into the building of the new
        // canvas.
        document.ClearUndo();
        // A new canvas holds no work yet.
        document.SetModified(false);
    } catch (...) {
    }
    // Stands outside the try, so the tools and panels are brought up to date even when the setup
    // ended with an exception.
    FContext.RefreshShapeTools();
    FContext.ShowShapePanels();
}

// An unmodified design passes at once. Otherwise Save runs quietly and, since it returns nothing,
// the modified flag is read again: if it is still set, as after a cancelled or failed save, the
// result is false. A modified design with no Save callback gives false too.
bool TAppMenuCommands::SavedFirst()
{
    TdtpDocument& document = FContext.Document();
    if (document.Modified() && FHost.Save)
        Quietly(FHost.Save);
    return !document.Modified();
}

void TAppMenuCommands::PrintPdf()
{
    if (SavedFirst())
        FOutput.ExportPdf();
}

void TAppMenuCommands::SendDocument()
{
    if (SavedFirst())
        FOutput.ExportToWordDocument(TSendMode::Document);
}

void TAppMenuCommands::SendMail()
{
    if (SavedFirst())
        FOutput.ExportToWordDocument(TSendMode::Mail);
}

void TAppMenuCommands::TaglineNotice()
{
    FContext.Control<TDockPanel>(QStringLiteral("DockPanelLeft3"))->ShowPanel();
    svc::ShowInformation(
        QStringLiteral(
            "These Slogans & Taglines are general examples that you can modify to suit your needs.To "
            "avoid possible copyright and trademark infringement, it is recommended that you research  "
            "your completed %1 with the proper legal or government source.")
            .arg(QStringLiteral("Graphic Design")));
}

void TAppMenuCommands::ResetToolControls()
{
    IMainContext& c = FContext;
    // Each name must belong to a control of the type asked for, as the result is used directly; a
    // control renamed in the window must be renamed here too. Signals are not blocked, so handlers
    // connected to these controls may run during the reset.
    for (const char* name : {"XTBHue",
                             "XTBSaturation",
                             "XTBLightness",
                             "XTBImageOpacity",
                             "XTBImageHdisp",
                             "XTBImageVdisp",
                             "XTBgradientAlpha1",
                             "XTBgradientAlpha2",
                             "XTBBrightness",
                             "XTBContrast",
                             "XTBOutlineWidth",
                             "XTRFillOpacity",
                             "XTBShadowOpacity",
                             "XTBShadowOpacity2",
                             "XTBShadowBlurRadious",
                             "XTBShadowVPosition",
                             "XTBShadowHPosition",
                             "XiTrackBarFrameWidth",
                             "XiTrackBarFrameSpacing",
                             "XiTrackBarFrameRadius",
                             "XiTrackBarBlurOpacity",
                             "XiTrackBarBlurRadius",
                             "XiTrackBarEmbossHeight",
                             "XTBShapesWidth",
                             "XTBShapesHeight",
                             "XTBShapesOutlineWidth",
                             "XTBShapesfillOpacity",
                             "XTBShapesOpacity"})
        c.Control<TTrackBar>(QString::fromLatin1(name))->SetPosition(0);
    for (const char* name : {"CbMonoColor", "CcbOutlineColor", "CcbFillColor", "CcbShadowColor",
                             "CcbFrameColor", "CcbBlurColor", "CpbshapesOutlineColor", "CpbshapesFillColor"})
        c.Control<TColorPickerButton>(QString::fromLatin1(name))->SetSelectionColor(plat::clBlack);
    c.Control<QLineEdit>(QStringLiteral("txtFileName"))->clear();
    for (const char* name : {"CbgradientDirection", "cbGradientFillmethod"}) {
        auto* box = c.Control<QComboBox>(QString::fromLatin1(name));
        // An editable box is blanked through its text, which leaves its current index alone; a box
        // with fixed choices shows nothing only when index -1 is selected.
        if (box->isEditable())
            box->setEditText(QString());
        else
            box->setCurrentIndex(-1);
    }
}
