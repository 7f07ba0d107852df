/*
 * Gives the tool controls their first ranges, positions and columns. InitialiseSliders works
 * through a fixed table, InitLayerGrid builds the layer grid's header from another, and
 * initialiseAllignmentControls takes its position limits from the current page. The two functions
 * that move sliders do so while the shape tools count as loading, since a changed control would
 * otherwise act like a user's edit on the selected shape.
 */
#include "app/main/tools/startup_tools.h"

#include "app/main/main_context.h"
#include "app/main/sync/tool_scopes.h"
#include "app/services/routines/routine_state.h"
#include "app/widgets/track_bar.h"
#include "engine/document/dtp_document.h"
#include "platform/numtext.h"

#include <QHeaderView>
#include <QSpinBox>
#include <QTableWidget>
#include <optional>

namespace {

// Min and Max work as a pair: if either is empty, the slider keeps the range it has and only its
// position is set.
struct TSliderSetup {
    const char* Name;
    std::optional<int> Min;
    std::optional<int> Max;
    int Position;
};

const TSliderSetup kSliders[] = {
    {"tbarOpacity", 0, 255, 255},        {"tbarGradientalpha1", 0, 255, 255},
    {"tbarGradientalpha2", 0, 255, 255}, {"tbarOpacitygeneral", 0, 255, 255},
    {"XTBgradientAlpha1", {}, {}, 255},  {"XTBgradientAlpha2", {}, {}, 255},
    {"tbarBlurradius", 1, 1000, 1},      {"tbarShadowopacity", 0, 1000, 700},
    {"tbarShadowhdisp", -20, 20, 0},     {"tbarShadowvdisp", -20, 20, 0},
    {"tbarEmbossHeight", 0, 100, 0},     {"tbarTextopacity", 0, 255, 155},
    {"tbarTextscale", 0, 96, 12},        {"XTBCircleAngle", -360, 360, 0},
    {"tbarTextXdip", -20, 20, 0},        {"tbarTextYdisp", -20, 20, 0},
    {"tbarObjectFrameWidth", 0, 10, 0},  {"tbarObjectFrameSpacing", 0, 20, 0},
    {"tbarObjectFrameRadius", 0, 25, 0}, {"tbarWavyTextVertW", 0, 20, 0},
    {"tbarWavyTextVertS", 0, 20, 0},     {"tbarWavyTextHorW", 0, 20, 0},
    {"tbarWavyTextHorS", 0, 20, 0},      {"tbarWavyTextVertA", 0, 10, 0},
    {"tbarWavyTextHorA", 0, 10, 0},      {"XtbStarEdgeUnit", {}, {}, 5},
    {"XTBstarouterUnit", {}, {}, 1000},  {"XTBStarInnnerUnit", {}, {}, 384},
};

struct TColumn {
    const char* Title;
    int Width;
};
// The place in this table is the column's index in the grid, so a new entry in the middle shifts
// those after it. A width of 0 marks a column to be hidden.
const TColumn kLayerColumns[] = {{"S", 20},     {"V", 25},       {"L", 25},
                                 {"Name", 100}, {"Opacity", 50}, {"Order", 0}};

constexpr int kMaxShapeSize = 1400;

} // namespace

void InitialiseSliders(IMainContext& context)
{
    TShapeToolsLoading loading;
    for (const TSliderSetup& setup : kSliders) {
        auto* slider = context.Control<TTrackBar>(QString::fromLatin1(setup.Name));
        // This asks whether the limits are present, not whether they differ from zero, so the 0 in
        // 0 to 255 counts as a limit.
        if (setup.Min && setup.Max)
            slider->setRange(*setup.Min, *setup.Max);
        // Set after the range, so that 700 for tbarShadowopacity meets the range 0 to 1000 and not
        // an earlier one.
        slider->SetPosition(setup.Position);
    }
    context.Control<TTrackBar>(QStringLiteral("tbarBlurradius"))->setTickInterval(100);
}

void InitLayerGrid(QTableWidget& grid)
{
    grid.clear();
    // clear() empties the cells and headers but keeps the table's size, so both counts are set
    // again. The titles go into the horizontal header, which is not counted as a row.
    grid.setColumnCount(int(std::size(kLayerColumns)));
    grid.setRowCount(1);
    // Without a minimum of 0 the header could refuse widths as small as 20.
    grid.horizontalHeader()->setMinimumSectionSize(0);
    QStringList titles;
    for (const TColumn& column : kLayerColumns)
        titles << QString::fromLatin1(column.Title);
    grid.setHorizontalHeaderLabels(titles);
    for (int i = 0; i < int(std::size(kLayerColumns)); ++i) {
        grid.setColumnWidth(i, kLayerColumns[i].Width);
        grid.setColumnHidden(i, kLayerColumns[i].Width == 0);
    }
    grid.horizontalHeader()->setStretchLastSection(false);
    grid.horizontalHeader()->setMinimumSectionSize(0);
    grid.verticalHeader()->hide();
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void initialiseAllignmentControls(IMainContext& context)
{
    TdtpPage* page = context.Document().GetCurrentPage();
    if (!page)
        return;
    // Setting the controls up is no edit: the routines leave a selected shape alone meanwhile.
    struct TSetUp {
        // Read before the constructor body sets the flag. The destructor puts this value back, so
        // a caller that was already loading stays so, and an exception cannot leave the flag set.
        bool Was = svc::RoutineState().ShapeToolsLoading;
        TSetUp() { svc::RoutineState().ShapeToolsLoading = true; }
        ~TSetUp() { svc::RoutineState().ShapeToolsLoading = Was; }
    } setUp;
    // setRange also pulls the current value into the new limits, which can raise a change signal;
    // hence the flag above. A page 600 wide allows 0 to 600, and a page of another size needs a
    // new call.
    context.Control<QSpinBox>(QStringLiteral("spinAlLeft"))->setRange(0, plat::RoundInt(page->DocWidth()));
    context.Control<QSpinBox>(QStringLiteral("spinAlTop"))->setRange(0, plat::RoundInt(page->DocHeight()));
    for (const char* name : {"spinAlWidth", "spinAlHeight"})
        context.Control<QSpinBox>(QString::fromLatin1(name))->setRange(1, kMaxShapeSize);
    // Sliders and spin edits share the limits 1 to 1400, so a size that fits one fits the other,
    // and neither can give 0.
    for (const char* name : {"XTBShapesWidth", "XTBShapesHeight", "XTBObjectWidth", "XTBObjectHeight"}) {
        auto* slider = context.Control<TTrackBar>(QString::fromLatin1(name));
        slider->setRange(1, kMaxShapeSize);
        slider->SetPosition(1);
    }
}
