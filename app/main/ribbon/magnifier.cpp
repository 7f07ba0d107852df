/*
 * Puts a 48-pixel paint box into a frame already in the index and adds it there too; margins of 2
 * make the frame 48 + 2 * 2 = 52.
 */
#include "app/main/control_index.h"
#include "app/main/ribbon/ribbon_pages.h"

#include <QFrame>
#include <QVBoxLayout>

void AddMagnifierBox(TControlIndex& index, const QString& panel, const QString& box)
{
    auto* host = index.Get<QFrame>(panel);
    host->setFixedSize(52, 52);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* paintBox = new QWidget(host);
    paintBox->setObjectName(box);
    paintBox->setFixedSize(48, 48);
    layout->addWidget(paintBox);
    index.Add(paintBox);
}
