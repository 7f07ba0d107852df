/*
 * Builds the template preview dock panel, whose single picture control is created in a new widget
 * before that widget becomes the panel's content.
 */
#include "app/main/control_index.h"
#include "app/main/control_table.h"
#include "app/main/panels/dock_panels.h"

using namespace ctl;

namespace {
const TControlSpec kControls[] = {
    Picture("imgTPreview", "Click to load Template..."),
};
// Both width limits take this one value, so they cannot drift apart.
constexpr int kPreviewWidth = 420;
} // namespace

TTemplatePreviewPanel::TTemplatePreviewPanel(QMainWindow* window, TControlIndex& index)
    : TDockPanel(QStringLiteral("dockTemplatePreview"), QStringLiteral("Template Preview"), window)
{
    auto* content = new QWidget;
    BuildControls(content, kControls, index);
    SetContent(content);
    // Every resize request is refused.
    SetWidthLimits(kPreviewWidth, kPreviewWidth);
}
