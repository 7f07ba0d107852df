#pragma once
// Zoom (bounded to 10-1000 %), the zoom boxes, rulers and their unit, the grid, the classic tool
// bars, the work-space colour and the colour palettes.
#include <QObject>
#include <QString>
#include <functional>

class IMainContext;
class QComboBox;

namespace cmd {

class TViewCommands : public QObject {
    Q_OBJECT
public:
    explicit TViewCommands(IMainContext& context);

    void Bind();

    void ZoomIn();
    void ZoomOut();
    // Fit to screen (width) or the whole page; the percentage goes into box.
    void FitWidth(QComboBox* box);
    void FitPage(QComboBox* box);
    // A zoom box's text applied: "%" removed, out of 10-1000 gives 100, no number changes nothing.
    void ApplyZoomText(const QString& text);
    void CycleRulerUnit();
    void SetGrid(bool on);

    // Enables Zoom In and Out by the limits and shows the percentage (the window's routine).
    std::function<void()> UpdateZoomCommands;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Updated();

    IMainContext& FContext;
};

} // namespace cmd
