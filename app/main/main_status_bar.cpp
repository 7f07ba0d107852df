/*
 * Builds a row of text panels, with a progress bar inside the last one, and keeps the keyboard
 * panel up to date from a timer. Lock states come from a replaceable source, while insert or
 * overwrite is a flag held here. The timer, a toggle and a change of source all go through the
 * same update, so the panel's text is composed in one place.
 */
#include "app/main/main_status_bar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QStringList>
#include <QTimer>

namespace {
// Least widths of the file, date and time panels; each grows to show its whole text. The keyboard
// panel fits its text.
constexpr int kPanelWidths[] = {400, 150, 100, 150, 0};
// Read with the same index as kPanelWidths, so a new panel needs an entry in both.
const char* const kInitialTexts[] = {"File : ", "Date :", "Time :", "", ""};
// Lock keys are polled: no event tells a window about a lock changed elsewhere.
constexpr int kPollMs = 300;
} // namespace

QString LastSaveDateText(const QDateTime& saved)
{
    // The short format of the default locale is used, so the text follows the user's regional
    // settings unless the program sets another locale.
    return QStringLiteral("Last save Date :") + QLocale().toString(saved.date(), QLocale::ShortFormat);
}

QString LastSaveTimeText(const QDateTime& saved)
{
    return QStringLiteral("Time :") + QLocale().toString(saved.time(), QLocale::ShortFormat);
}

TMainStatusBar::TMainStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("statusMain"));
    setSizeGripEnabled(true);
    for (int i = 0; i < kPanelCount; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kInitialTexts[i]), this);
        label->setObjectName(QStringLiteral("statusMainPanel%1").arg(i));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        if (kPanelWidths[i] > 0)
            label->setMinimumWidth(kPanelWidths[i]);
        FPanels[i] = label;
        // Only the last panel stretches, taking the width the others leave.
        addWidget(label, i == kPanelCount - 1 ? 1 : 0);
    }
    // The last panel is the progress bar's container.
    auto* layout = new QHBoxLayout(FPanels[4]);
    layout->setContentsMargins(2, 2, 2, 2);
    FProgress = new QProgressBar(FPanels[4]);
    FProgress->setObjectName(QStringLiteral("pbFill"));
    FProgress->setRange(0, 100);
    FProgress->setTextVisible(false);
    FProgress->setMaximumHeight(14);
    FProgress->hide();
    layout->addWidget(FProgress);

    FLocks = plat::SystemKeyboardLocks();
    FPoll = new QTimer(this);
    FPoll->setInterval(kPollMs);
    connect(FPoll, &QTimer::timeout, this, &TMainStatusBar::UpdateKeyboardPanel);
    FPoll->start();
    // Fills the panel at once instead of leaving it blank for the first 300 ms; the labels and the
    // lock source must be in place by now.
    UpdateKeyboardPanel();
}

TMainStatusBar::~TMainStatusBar() = default;

QString TMainStatusBar::PanelText(int index) const
{
    return index >= 0 && index < kPanelCount ? FPanels[index]->text() : QString();
}

void TMainStatusBar::SetPanelText(int index, const QString& text)
{
    // The last panel is refused because it holds the progress bar. Text set in panel 3 lasts only
    // until the next poll writes the keyboard state over it.
    if (index >= 0 && index < kPanelCount - 1)
        FPanels[index]->setText(text);
}

QLabel* TMainStatusBar::Panel(int index) const
{
    return index >= 0 && index < kPanelCount ? FPanels[index] : nullptr;
}

void TMainStatusBar::SetKeyboardLocks(std::unique_ptr<plat::KeyboardLocks> locks)
{
    // The former source is destroyed here, and the new one shows without waiting for the timer.
    FLocks = std::move(locks);
    UpdateKeyboardPanel();
}

void TMainStatusBar::ToggleInsert()
{
    FOverwrite = !FOverwrite;
    UpdateKeyboardPanel();
}

void TMainStatusBar::UpdateKeyboardPanel()
{
    // Without a source the default lock state is used, and the insert mode is still shown.
    const plat::KeyboardLockState state = FLocks ? FLocks->State() : plat::KeyboardLockState{};
    QStringList parts;
    if (state.CapsLock)
        parts << QStringLiteral("CAPS");
    if (state.NumLock)
        parts << QStringLiteral("NUM");
    if (state.ScrollLock)
        parts << QStringLiteral("SCRL");
    // One of the two modes is always present, so the panel is not empty: Caps and Num Lock on in
    // insert mode give "CAPS  NUM  INS".
    parts << (FOverwrite ? QStringLiteral("OVR") : QStringLiteral("INS"));
    const QString text = parts.join(QStringLiteral("  "));
    // The poll runs about three times a second, so the label is touched only when its text
    // differs, which spares needless layout and repainting.
    if (FPanels[3]->text() != text)
        FPanels[3]->setText(text);
}
