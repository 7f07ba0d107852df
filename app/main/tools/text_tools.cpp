/*
 * Connects the text controls to the document: buttons and the tagline list insert texts, and the
 * other controls change the selected ones. BindTextTools makes the connections, and its handlers
 * read edits and selection when they run, not when they are bound. Most changes go through the
 * selection routines; the circle angle is set on the shapes directly by CircleAngle. The tagline
 * list is served from two places, a mouse filter for presses and itemClicked for insertion. The
 * context is held by reference and must outlive the controls.
 */
#include "app/main/tools/text_tools.h"

#include "app/main/main_context.h"
#include "app/main/sync/tool_scopes.h"
#include "app/main/tools/tool_binding.h"
#include "app/services/routines/routine_state.h"
#include "app/services/routines/selection_routines.h"
#include "app/services/routines/shape_factory.h"
#include "engine/document/dtp_document.h"
#include "engine/text/dtp_curved_text.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

namespace {

using namespace tools;

struct TTextKind {
    const char* Button;
    const char* Kind;
};

// Kind is the name passed to the shape factory as it stands, so its spelling and mixed capitals
// must match what the factory expects.
constexpr TTextKind kTextKinds[] = {
    {"BtnTxtSimple", "Simpletext"},         {"BtnTxtCircular", "Circulartext"},
    {"BtnTxtProjective", "Projectivetext"}, {"BtnTxtWavy", "Wavytext"},
    {"BtnTxtOutlline", "OutlineText"},      {"BtnTxtMemo", "Memotext"},
};

struct TWaveSlider {
    const char* Slider;
    const char* Param;
};

constexpr TWaveSlider kWaves[] = {
    {"XTBWavyTextVertW", "VertWavelength"}, {"XTBWavyTextVertA", "VertAmplitude"},
    {"XTBWavyTextVertS", "VertShift"},      {"XTBWavyTextHorW", "HorWavelength"},
    {"XTBWavyTextHorA", "HorAmplitude"},    {"XTBWavyTextHorS", "HorShift"},
};

QString TrimmedText(IMainContext& context, const char* edit)
{
    return context.Control<QLineEdit>(QString::fromLatin1(edit))->text().trimmed();
}

void CircleAngle(IMainContext& context, int degrees)
{
    TdtpDocument& document = context.Document();
    // InitialiseSliders sets XTBCircleAngle to 0 while this flag is up. Without the test, that
    // would straighten out the angle of selected texts to 0 as well.
    if (svc::RoutineState().ShapeToolsLoading || document.GetSelectionCount() == 0)
        return;
    // Lives until the function returns, so it covers the changes to the whole selection.
    TToolSyncPause pause;
    // The selection can mix shape types. The class name is compared exactly, which is what makes
    // the static_cast valid; other shapes are passed over.
    for (TdtpShape* shape : document.SelectedShapes())
        if (shape && shape->ClassName() == QLatin1String("TdtpCurvedText"))
            static_cast<TdtpCurvedText*>(shape)->SetCurveAngle(degrees);
}

// The tagline list: a left click inserts, a right click replaces the selected texts' text, and a
// press keeps the item in view.
class TTaglineMouse : public QObject {
public:
    // The list becomes the filter's parent and deletes it, so FList stays valid for as long as the
    // filter is used.
    TTaglineMouse(IMainContext& context, QListWidget* list) : QObject(list), FContext(context), FList(list) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // itemAt expects viewport coordinates, and the filter sits on the viewport, so the event's
        // position needs no conversion. A press on empty space is left to the list.
        QListWidgetItem* item = FList->itemAt(mouse->position().toPoint());
        if (!item)
            return false;
        Quietly([&] {
            if (mouse->button() == Qt::RightButton)
                ReplaceText(item->text());
            FList->setCurrentItem(item);
            FList->scrollToItem(item);
        });
        // A right press ends here, so the list does not handle it as well. A left press goes on to
        // the list, whose itemClicked then does the insertion.
        return mouse->button() == Qt::RightButton;
    }

private:
    void ReplaceText(const QString& caption)
    {
        TdtpDocument& document = FContext.Document();
        if (!document.GetCurrentPage())
            return;
        // A caption of nothing but spaces is ignored, so it cannot wipe the selected texts.
        const QString text = caption.trimmed();
        if (!text.isEmpty())
            svc::SetSelectionText(document, text);
    }

    IMainContext& FContext;
    QListWidget* FList;
};

} // namespace

void BindTextTools(IMainContext& context)
{
    for (const TTextKind& kind : kTextKinds) {
        const QString name = QString::fromLatin1(kind.Kind);
        // The name is copied into the handler, while the edit is read at each click, so the new
        // text has what is typed there at that moment.
        OnClick(context, kind.Button, [&context, name] {
            svc::PlaceNewTextShape(name, context.Document(), TrimmedText(context, "txtCommonText"));
        });
    }
    auto* taglines = context.Control<QListWidget>(QStringLiteral("AdvListViewTagline"));
    // Item views get their mouse events through the viewport, so a filter on the list itself would
    // miss the presses.
    taglines->viewport()->installEventFilter(new TTaglineMouse(context, taglines));
    QObject::connect(taglines, &QListWidget::itemClicked, taglines, [&context](QListWidgetItem* item) {
        Quietly([&] {
            // A click can also take the selection off an item; such a click, or one without a
            // current page, inserts nothing.
            if (item && item->isSelected() && context.Document().GetCurrentPage())
                svc::PlaceNewTextShape(QStringLiteral("Simpletext"), context.Document(), item->text());
        });
    });
    OnClick(context, "btnAdvTReplace", [&context] {
        svc::SetSelectionText(context.Document(), TrimmedText(context, "txtAdvTTextCaption"));
    });
    OnClick(context, "btnAdvTDelete", [&context] {
        // DeleteSelection is called only when something is selected.
        if (context.Document().GetSelectionCount() > 0)
            context.Document().DeleteSelection();
    });
    OnCheck(context, "cbAdvTAutoSize",
            [&context](bool on) { svc::SetSelectionAutoSize(context.Document(), on); });
    OnCheckTwins(context, {"CbWordWrap", "chkWordWrap"},
                 [&context](bool on) { svc::SetSelectionWordWrap(context.Document(), on); });
    OnColor(context, "ccbOutLineTextColor",
            [&context](TColor color) { svc::SetSelectionTextOutlineColor(context.Document(), color); });
    OnSlider(context, "XTBOutlineWidth",
             [&context](int value) { svc::SetSelectionTextOutlineWidth(context.Document(), value); });
    for (const TWaveSlider& wave : kWaves) {
        const QString param = QString::fromLatin1(wave.Param);
        // The six wave sliders share one routine, and the captured name tells it which parameter
        // to change.
        OnSlider(context, wave.Slider, [&context, param](int value) {
            svc::SetSelectionWaveParam(context.Document(), param, value);
        });
    }
    // Goes through CircleAngle, so that the loading test and the class test apply.
    OnSlider(context, "XTBCircleAngle", [&context](int value) { CircleAngle(context, value); });
    OnSlider(context, "XTBCharSpace",
             [&context](int value) { svc::SetSelectionCharSpacing(context.Document(), value); });
}
