#pragma once
// The preferences dialog: a list of its two pages on the left (Canvas Setup and General) and the page
// chosen on the right. The pages are made once for the run and move into whichever preferences dialog
// is open; OK applies both to the main document.
#include "app/dialogs/dialog_support.h"

class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmCanvasSetup;
class TfrmGeneralSetup;

class TfrmPreferencePanel : public TFormDialog {
    Q_OBJECT
public:
    // Embeds the canvas page, then the general page.
    explicit TfrmPreferencePanel(QWidget* parent = nullptr);
    // The pages leave before the dialog goes: they outlive it.
    ~TfrmPreferencePanel() override;

    QFrame* panelPreference() const { return FPanel; }
    QFrame* panelLeft() const { return FLeft; }
    QLabel* lblTitle() const { return FTitle; }
    QTreeWidget* ibarPreference() const { return FBar; }
    QPushButton* btnOk() const { return FOk; }
    QPushButton* btnCancel() const { return FCancel; }

    // 0: the canvas page, 1: the general page.
    void ShowPage(int index);
    void OkClick() override;

protected:
    QString HelpTopic() const override;
    void showEvent(QShowEvent* event) override;

private:
    // Places the page into panelPreference in front; the general page is filled anew each time.
    void EmbedPage(QWidget& page);
    QTreeWidgetItem* Item(int index) const;

    QFrame* FLeft;
    QTreeWidget* FBar;
    QFrame* FPanel;
    QLabel* FTitle;
    QPushButton* FOk;
    QPushButton* FCancel;
};

// The two pages, made when first asked for and freed when the application ends.
TfrmCanvasSetup& frmCanvasSetup();
TfrmGeneralSetup& frmGeneralSetup();
// The preferences dialog while one is open, else null.
TfrmPreferencePanel* frmPreferencePanel();

// Runs a new preferences dialog modally and deletes it when it closes; svc::mrOk after OK.
int ShowPanel();
