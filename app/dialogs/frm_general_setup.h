#pragma once
// The preferences' General page: how new objects are placed, how several shapes are selected, when the
// view scrolls at its edges, and clearing the recent-projects list.
#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QPushButton;

class TfrmGeneralSetup : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGeneralSetup(QWidget* parent = nullptr);

    QPushButton* btnClearMyProjectList() const { return FClear; }
    QGroupBox* rgInsertShapes() const { return FInsert; }
    QGroupBox* rgMultiSelectMethod() const { return FMultiSelect; }
    QGroupBox* rgHotzoneScrolling() const { return FHotzone; }
    // The checked item of a radio group; -1 when none is.
    static int ItemIndex(const QGroupBox* group);
    static void SetItemIndex(QGroupBox* group, int index);

    // The groups from the insert mode and the main document's settings.
    void FillFromSettings();
    // The groups' choices into the insert mode, the main document and the registry.
    void Apply();

private:
    QPushButton* FClear;
    QGroupBox* FInsert;
    QGroupBox* FMultiSelect;
    QGroupBox* FHotzone;
};
