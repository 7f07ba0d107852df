/*
 * Keeps a list of tip texts and shows one at a time, with a counter and arrows that step through
 * it. Loading replaces the whole list and goes back to the first tip; every change of tip passes
 * through one routine that bounds the index and sets the arrows to match. Closing only hides the
 * window, so the list survives until the next load.
 */
#include "app/main/help/tips_window.h"

#include "platform/ini_file.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A sane bound on the count a file may claim.
constexpr int kMaxTips = 1000;
} // namespace

TTipsWindow::TTipsWindow(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("alertTips"));
    setWindowTitle(tr("Tips"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xE6));
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    head->addWidget(icon, 0, Qt::AlignTop);
    FText = new QLabel(this);
    FText->setObjectName(QStringLiteral("alertTipsText"));
    FText->setWordWrap(true);
    FText->setMinimumSize(300, 80);
    FText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    head->addWidget(FText, 1);
    layout->addLayout(head, 1);

    auto* buttons = new QHBoxLayout;
    FPrevious = new QToolButton(this);
    FPrevious->setArrowType(Qt::LeftArrow);
    FNext = new QToolButton(this);
    FNext->setArrowType(Qt::RightArrow);
    FCounter = new QLabel(this);
    auto* close = new QToolButton(this);
    close->setText(tr("Close"));
    buttons->addWidget(FPrevious);
    buttons->addWidget(FCounter);
    buttons->addWidget(FNext);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(FPrevious, &QToolButton::clicked, this, [this] { ShowTip(FCurrent - 1); });
    connect(FNext, &QToolButton::clicked, this, [this] { ShowTip(FCurrent + 1); });
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    // No tips are loaded yet, so this only clears the labels and sets the index to 0.
    ShowTip(0);
}

void TTipsWindow::LoadTips(const QString& iniFile)
{
    FMessages.clear();
    int count = 0;
    plat::IniFile ini;
    if (QFileInfo(iniFile).isFile()) {
        try {
            ini.LoadFromFile(iniFile);
            count = ini.ReadInteger(QStringLiteral("tip"), QStringLiteral("Total count"), 0);
        } catch (...) {
            // A file that cannot be read is treated like one without tips, so the window still has
            // a line to show.
            count = 0;
        }
    }
    if (count < 1) {
        FMessages << tr("No tips available");
    } else {
        // A claimed count of 5000 reads the keys "1" to "1000" and no further.
        count = std::min(count, kMaxTips);
        for (int i = 1; i <= count; ++i)
            FMessages << ini.ReadString(QStringLiteral("tip"), QString::number(i), QString());
    }
    ShowTip(0);
}

void TTipsWindow::ShowTip(int index)
{
    // The empty list has to leave here: the clamp below would get an upper bound of -1, under its
    // lower bound of 0, which std::clamp does not allow.
    if (FMessages.isEmpty()) {
        FText->clear();
        FCounter->clear();
        FCurrent = 0;
        return;
    }
    // Stepping past either end stays on the end tip. With three tips, index 3 becomes 2, the
    // counter reads "3 / 3" and the next arrow is disabled.
    FCurrent = std::clamp(index, 0, int(FMessages.size()) - 1);
    FText->setText(FMessages[FCurrent]);
    FCounter->setText(QStringLiteral("%1 / %2").arg(FCurrent + 1).arg(FMessages.size()));
    FPrevious->setEnabled(FCurrent > 0);
    FNext->setEnabled(FCurrent + 1 < FMessages.size());
}

void TTipsWindow::Popup()
{
    // The size has to be settled first, because the position is worked out from it. For an owner
    // at 0,0 of 1000 x 800 and a 340 x 150 window, the corner is 999 - 340 - 16 = 643 and 799 -
    // 150 - 40 = 609.
    adjustSize();
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->geometry();
        move(area.right() - width() - 16, area.bottom() - height() - 40);
    }
    ShowTip(0);
    show();
    raise();
}
