#pragma once
// The Layers panel: one grid row per shape of the current page, frontmost first, with its selection
// box, visibility and lock symbols, name and opacity; the buttons that select, show, lock, add,
// delete and restack layers, and the opacity of the selection.
#include <QObject>
#include <QString>

class IMainContext;
class QTableWidget;
class TdtpShape;

namespace cmd {

class TEditCommands;

class TLayerCommands : public QObject {
    Q_OBJECT
public:
    TLayerCommands(IMainContext& context, TEditCommands& edit);

    void Bind();
    void RebuildLayerGrid();
    // A click in a data cell (row counted from 0 over the data rows).
    void CellClicked(int row, int column);
    // Opens the layer-name dialog on the row's name; it renames through RenameLayerShape.
    void NameDoubleClicked(int row);
    void RenameLayerShape(const QString& name);
    // The shape a data row stands for; null for none.
    TdtpShape* ShapeOfRow(int row) const;

    // The row last double-clicked and the name offered for it.
    int LayerGridRow = -1;
    QString EditLayerName;

private:
    QTableWidget& Grid() const;
    void Refreshed();
    // Refreshed, and the tool bars and dock containers for the new selection.
    void SelectionRefreshed();

    IMainContext& FContext;
    TEditCommands& FEdit;
    bool FRebuilding = false;
};

} // namespace cmd
