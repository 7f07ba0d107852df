/*
 * Builds the taglines dock panel: a new widget is filled with a list and a hidden frame from the
 * control table, then made the panel's content.
 */
#include "app/main/control_index.h"
#include "app/main/control_table.h"
#include "app/main/panels/dock_panels.h"

#include <QGridLayout>

using namespace ctl;

namespace {
const TControlSpec kControls[] = {
    List("AdvListViewTagline"),
    // The slogans file is read through it.
    Hidden(Frame("reSlogans")),
};
} // namespace

TTaglinesPanel::TTaglinesPanel(QMainWindow* window, TControlIndex& index)
    : TDockPanel(QStringLiteral("DockPanelLeft3"), QStringLiteral("Taglines"), window)
{
    auto* content = new QWidget;
    BuildControls(content, kControls, index);
    SetContent(content);
}
