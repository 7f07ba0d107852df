/*
 * Paints a round red error mark and lays out a window with a heading, a wrapped message under it
 * and that mark in the top right corner. The constructor creates the labels as children of the
 * window, which therefore owns them, and resizeEvent gives them their places from the current
 * size. The mark stays hidden until a caller shows it through ImgError.
 */
#include "app/services/content/frm_s3.h"

#include "app/services/form_support.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace svc {

QLabel* ErrorLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("ImgError"));
    label->setPixmap(ErrorPicture(kErrorPictureSize));
    label->setFixedSize(kErrorPictureSize, kErrorPictureSize);
    label->hide();
    return label;
}

QPixmap ErrorPicture(int size)
{
    QPixmap picture(size, size);
    // A new QPixmap starts with undefined pixels; without the fill the corners around the disc
    // could show anything.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD3, 0x2F, 0x2F));
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    p.setBrush(Qt::white);
    // Bar and dot scale with the picture: at 28 pixels w is 3.5, the bar runs from 5.6 to 16.8 and
    // the dot starts at 19.04.
    const double w = size / 8.0;
    p.drawRoundedRect(QRectF((size - w) / 2, size * 0.2, w, size * 0.4), w / 2, w / 2);
    p.drawEllipse(QRectF((size - w * 1.2) / 2, size * 0.68, w * 1.2, w * 1.2));
    return picture;
}

} // namespace svc

namespace {

constexpr int kTextLeft = 60; // right of the busy mark

} // namespace

TfrmS3::TfrmS3(QWidget* owner)
    : TShadedWindow(owner),
      FMainMessage(new QLabel(QStringLiteral("Please wait while the latest content is loaded..."), this)),
      FMessage(new QLabel(this)), FError(svc::ErrorLabel(this))
{
    setObjectName(QStringLiteral("frmS3"));
    FMainMessage->setObjectName(QStringLiteral("lblMainMessage"));
    FMainMessage->setFont(svc::FormFont(13, true));
    FMessage->setObjectName(QStringLiteral("lblMessage"));
    FMessage->setFont(svc::FormFont(12));
    FMessage->setWordWrap(true);
    FMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    resize(499, 111);
}

void TfrmS3::resizeEvent(QResizeEvent* event)
{
    TShadedWindow::resizeEvent(event);
    // Keeps the text clear of the mark: at a width of 499 it gets 387 pixels and ends at 447,
    // while the mark starts at 459.
    const int textWidth = width() - kTextLeft - svc::kErrorPictureSize - 24;
    FMainMessage->setGeometry(kTextLeft, 14, textWidth, 20);
    FMessage->setGeometry(kTextLeft, 42, textWidth, height() - 52);
    FError->move(width() - svc::kErrorPictureSize - 12, 12);
}
