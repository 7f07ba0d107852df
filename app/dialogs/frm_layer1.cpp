/*
 * Shows a small fixed-size dialog with one line edit and a button, and asks the main window to
 * rename the layer being edited. A click and the Enter key both end in btnEdit1Click, which closes
 * the dialog only when the edit holds some text. ShowEditLayer runs it modally and returns its
 * result.
 */
#include "app/dialogs/frm_layer1.h"

#include "app/services/form_support.h"
#include "app/services/main_window_link.h"
#include "app/services/outside_world.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

TfrmLayer1::TfrmLayer1(QWidget* parent)
    : QDialog(parent), FEdit(new QLineEdit(this)), FButton(new QPushButton(QStringLiteral("Edit"), this))
{
    setObjectName(QStringLiteral("frmLayer1"));
    setWindowTitle(QStringLiteral("Edit Layer"));
    setFont(svc::FormFont(11));
    setFixedSize(316, 60);

    FEdit->setObjectName(QStringLiteral("txtlayer1"));
    FEdit->setGeometry(14, 17, 200, 26);
    // The filter sees key presses before the edit does, which lets eventFilter take Enter for
    // itself.
    FEdit->installEventFilter(this);

    FButton->setObjectName(QStringLiteral("btnEdit1"));
    FButton->setGeometry(224, 16, 78, 28);
    // Enter belongs to the edit, which acts only with a name; a default button would act without one.
    FButton->setAutoDefault(false);
    FButton->setDefault(false);
    connect(FButton, &QPushButton::clicked, this, &TfrmLayer1::btnEdit1Click);

    if (svc::IMainWindow* main = svc::frmMain())
        FEdit->setText(main->FEditLayerName());
}

void TfrmLayer1::btnEdit1Click()
{
    const QString name = FEdit->text();
    if (name.isEmpty()) {
        svc::MessageBox(svc::TMsgKind::Information, QStringLiteral("Please Enter a Layer Name"),
                        svc::TMsgButtons::OkCancel);
        // Nothing has been renamed yet; the dialog stays open with the cursor ready for a name.
        FEdit->setFocus();
        return;
    }
    if (svc::IMainWindow* main = svc::frmMain())
        main->RenameLayerShape(name);
    LayerName = name;
    accept();
}

bool TfrmLayer1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!FEdit->text().isEmpty())
                btnEdit1Click();
            // Enter is swallowed even when the edit is empty, so QDialog never gets it from here.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int ShowEditLayer()
{
    const auto dialog = std::make_unique<TfrmLayer1>(svc::DialogParent());
    return svc::ExecModal(*dialog);
}
