#pragma once
// The layer-name dialog of the layers panel: renames the layer row the user double-clicked.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class TfrmLayer1 : public QDialog {
    Q_OBJECT
public:
    // Starts with the name of the layer row being edited, when the main window has one.
    explicit TfrmLayer1(QWidget* parent = nullptr);

    QLineEdit* txtlayer1() const { return FEdit; }
    QPushButton* btnEdit1() const { return FButton; }

    // The name given to the layer; empty until one is.
    QString LayerName;

public slots:
    // Renames the layer and closes with a name; asks for one without.
    void btnEdit1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* FEdit;
    QPushButton* FButton;
};

// Shows a new layer-name dialog modally over the main window and deletes it when it closes;
// svc::mrOk when the layer was renamed, svc::mrCancel otherwise.
int ShowEditLayer();
