/*
 * Shows a single message with an error mark centred vertically at its right. SetMessage measures
 * the new text and may widen the window, and resizeEvent then fits the label and the mark to the
 * new width.
 */
#include "app/services/content/frm_s3_item.h"

#include "app/services/content/frm_s3.h"
#include "app/services/form_support.h"

#include <QLabel>

namespace {
constexpr int kTextLeft = 60; // right of the busy mark
}

TfrmS3Item::TfrmS3Item(QWidget* owner)
    : TShadedWindow(owner), FMainMessage(new QLabel(QStringLiteral("Please wait...File downloading."), this)),
      FError(svc::ErrorLabel(this))
{
    setObjectName(QStringLiteral("frmS3Item"));
    FMainMessage->setObjectName(QStringLiteral("lblMainMessage"));
    FMainMessage->setFont(svc::FormFont(19, true));
    FMainMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A text wider than the screen allows takes a second line.
    FMainMessage->setWordWrap(true);
    resize(438, 59);
}

void TfrmS3Item::SetMessage(const QString& text)
{
    FMainMessage->setText(text);
    // Must reserve at least what resizeEvent takes away: a text of 400 pixels asks for 516, which
    // leaves the label 408.
    const int needed =
        kTextLeft + FMainMessage->fontMetrics().horizontalAdvance(text) + svc::kErrorPictureSize + 28;
    // The window only grows; a shorter text later keeps the width already reached.
    if (needed > width())
        resize(needed, height());
}

void TfrmS3Item::resizeEvent(QResizeEvent* event)
{
    TShadedWindow::resizeEvent(event);
    FMainMessage->setGeometry(kTextLeft, 0, width() - kTextLeft - svc::kErrorPictureSize - 20, height());
    FError->move(width() - svc::kErrorPictureSize - 12, (height() - svc::kErrorPictureSize) / 2);
}
