// Binderly: registers, unregisters and inspects server libraries dropped onto its window.
#include "binderly/frm_binderly.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TfrmBinderly frmBinderly;
    frmBinderly.show();
    return app.exec();
}
