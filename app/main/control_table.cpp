/*
 * Turns table rows into Qt widgets on a grid. BuildControls walks the rows and has Make create the
 * widget for each kind, then applies name, hint, width and visibility and registers the named
 * ones. Row and column counters place the widgets, and a second pass, which needs the final column
 * count, widens the last control of shorter rows.
 */
#include "app/main/control_table.h"

#include "app/main/control_index.h"
#include "app/widgets/color_picker_button.h"
#include "app/widgets/gradient_preview.h"
#include "app/widgets/rotation_dial.h"
#include "app/widgets/track_bar.h"
#include "app/widgets/value_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <map>

namespace {

using K = TControlKind;
// Lengths up to this are value boxes' characters; larger ones are widths in pixels.
constexpr int kMaxValueBoxLength = 8;

// "10|20" gives two entries; a null pointer, the default in a table row, gives none.
QStringList Items(const char* items)
{
    return items ? QString::fromUtf8(items).split('|') : QStringList();
}

// Creates the bare widget, owned by parent; name, hint and visibility are left to BuildControls.
// Null means that the row has no widget.
QWidget* Make(const TControlSpec& spec, QWidget* parent)
{
    const QString text = QString::fromUtf8(spec.Text);
    switch (spec.Kind) {
    case K::Break:
        return nullptr;
    case K::Caption: {
        auto* label = new QLabel(text, parent);
        return label;
    }
    case K::Button:
    case K::Toggle:
    case K::MenuButton:
    case K::SplitButton: {
        auto* button = new QToolButton(parent);
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAutoRaise(true);
        // The four button kinds share one class; only a Toggle stays down.
        button->setCheckable(spec.Kind == K::Toggle);
        if (spec.Kind == K::MenuButton)
            button->setPopupMode(QToolButton::InstantPopup);
        else if (spec.Kind == K::SplitButton)
            button->setPopupMode(QToolButton::MenuButtonPopup);
        return button;
    }
    case K::Check:
        return new QCheckBox(text, parent);
    case K::Radio:
        return new QRadioButton(text, parent);
    case K::Combo:
    case K::EditCombo: {
        // An EditCombo comes from NewNumberComboBox, so that typed numbers are not completed from
        // the list.
        auto* combo = spec.Kind == K::EditCombo ? NewNumberComboBox(parent) : new QComboBox(parent);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(Items(spec.Items));
        return combo;
    }
    case K::FontCombo: {
        // Filled with the families the text engine can draw once the window has its document.
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    case K::Edit: {
        // Length picks the class: 4 gives a value box of at most 4 characters, 12 + 9 * 4 = 48
        // pixels wide; 60 gives a plain line edit, which BuildControls makes 60 pixels wide.
        if (spec.Length > 0 && spec.Length <= kMaxValueBoxLength) {
            // A value box; the tools give it its key filter.
            auto* box = new TValueBox(parent);
            box->setText(text);
            box->SetMaxChars(spec.Length);
            box->setFixedWidth(12 + 9 * spec.Length);
            return box;
        }
        return new QLineEdit(text, parent);
    }
    case K::Slider:
    case K::VSlider: {
        auto* slider = new TTrackBar(spec.Min, spec.Max, parent);
        slider->setOrientation(spec.Kind == K::VSlider ? Qt::Vertical : Qt::Horizontal);
        slider->SetPosition(spec.Position);
        // The minimum applies along the slider's own direction, so that the layout cannot squeeze
        // its travel away.
        if (spec.Kind == K::Slider)
            slider->setMinimumWidth(90);
        else
            slider->setMinimumHeight(60);
        return slider;
    }
    case K::Color: {
        auto* button = new TColorPickerButton(parent);
        button->SetCustomText(text.isEmpty() ? QStringLiteral("More Color") : text);
        button->SetShowSystemColors(false);
        button->SetPopupSpacing(8);
        button->setFixedWidth(48);
        return button;
    }
    case K::Dial: {
        auto* dial = new TRotationDial(parent);
        dial->SetPosition(spec.Position);
        return dial;
    }
    case K::Spin: {
        auto* spin = new QSpinBox(parent);
        // The range has to come before the value: QSpinBox clamps to the range in force, 0 to 99
        // by default, so a position of 180 would end as 99.
        spin->setRange(spec.Min, spec.Max);
        spin->setValue(spec.Position);
        return spin;
    }
    case K::Picture: {
        auto* picture = new QLabel(parent);
        picture->setAlignment(Qt::AlignCenter);
        picture->setMinimumSize(48, 48);
        return picture;
    }
    case K::Swatch: {
        auto* swatch = new QFrame(parent);
        swatch->setFrameShape(QFrame::Box);
        swatch->setAutoFillBackground(true);
        swatch->setFixedSize(18, 18);
        return swatch;
    }
    case K::Gradient:
        return new TGradientPreview(parent);
    case K::List:
    case K::IconList: {
        auto* list = new QListWidget(parent);
        if (spec.Kind == K::IconList) {
            list->setViewMode(QListView::IconMode);
            list->setResizeMode(QListView::Adjust);
            list->setIconSize(QSize(32, 32));
            list->setMovement(QListView::Static);
        }
        list->addItems(Items(spec.Items));
        return list;
    }
    case K::Grid: {
        auto* grid = new QTableWidget(parent);
        grid->verticalHeader()->hide();
        return grid;
    }
    case K::Frame: {
        auto* frame = new QFrame(parent);
        frame->setFrameShape(QFrame::StyledPanel);
        return frame;
    }
    }
    return nullptr;
}

} // namespace

QComboBox* NewNumberComboBox(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // Return would otherwise add the typed number to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would turn a typed 7 into the listed 72 on Return.
    combo->setCompleter(nullptr);
    return combo;
}

QGridLayout* BuildControls(QWidget* parent, std::span<const TControlSpec> table, TControlIndex& index)
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // With a layout already on the parent the grid stays unattached, and the caller has to insert
    // the returned one.
    if (!parent->layout())
        parent->setLayout(grid);
    int row = 0, column = 0, columns = 0;
    // For each row the last widget and its column, overwritten as the row grows. A row without
    // widgets has no entry.
    std::map<int, std::pair<QWidget*, int>> rows;
    for (const TControlSpec& spec : table) {
        if (spec.Kind == K::Break) {
            ++row;
            column = 0;
            continue;
        }
        QWidget* widget = Make(spec, parent);
        if (!widget)
            continue;
        if (spec.Name) {
            // The name is set before Add, which uses objectName as the key. Unnamed controls
            // cannot be looked up later.
            widget->setObjectName(QString::fromLatin1(spec.Name));
            index.Add(widget);
        }
        if (spec.Hint)
            widget->setToolTip(QString::fromUtf8(spec.Hint));
        // Value boxes get their width from their length; other widths are pixels.
        if (spec.Length > 0 && (spec.Kind != K::Edit || spec.Length > kMaxValueBoxLength))
            widget->setFixedWidth(spec.Length);
        grid->addWidget(widget, row, column++);
        // column has already moved on, hence the minus 1.
        rows[row] = {widget, column - 1};
        columns = std::max(columns, column);
        // A hidden control keeps its cell and counts as a column, so it can be shown later without
        // a new layout.
        if (spec.Hidden)
            widget->hide();
    }
    // The last control of a shorter line takes the rest of it, so that its text is not cut.
    for (const auto& [line, last] : rows) {
        const auto& [widget, at] = last;
        // With 5 columns, a last control at column 2 gets 5 - 2 = 3 of them. One in the final
        // column already fills its row, and a QSlider keeps its single cell.
        if (at + 1 < columns && !qobject_cast<QSlider*>(widget)) {
            // Taken out first, so that the widget sits in the grid once, with its new span.
            grid->removeWidget(widget);
            // The alignment keeps the control at its preferred size at the left instead of
            // stretching it over the whole span.
            grid->addWidget(widget, line, at, 1, columns - at, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return grid;
}
