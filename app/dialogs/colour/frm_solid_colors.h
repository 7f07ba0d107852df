#pragma once
// The "Color Palettes" dialog: a list of palette pages on the left, the chosen page on the right, and
// Apply, which hands PickedColor to one of the main window's colour buttons.
#include <QDialog>
#include <QPointer>

class QListWidget;
class QPushButton;

class TfrmSolidColors : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSolidColors(QWidget* parent = nullptr);
    ~TfrmSolidColors() override;

    // The page shown first: 1 picker, 2 charts, 3 HSV.
    int Tag = 1;
    // Makes page 1, 2 or 3 when needed, docks it into the client panel and shows it; others do nothing.
    void ShowPage(int page);
    void btnApplyClick();
    void btnCancelClick();

    QListWidget* ibarPreferences;
    QWidget* panelSoidColors;
    QPushButton* btnApply;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DockPage(QWidget* page);
    // Takes the docked pages out before the dialog goes: they outlive it.
    void UndockPages();
};

// The dialog of the running ShowPalettes call; null otherwise.
TfrmSolidColors* frmSolidColors();
// A new dialog on the page, shown modally and deleted when it closes. Callers set PickedColorTarget
// and PickedColor first and read PickedColor afterwards; the result does not tell Apply from Cancel.
int ShowPalettes(int page);
