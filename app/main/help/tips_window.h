#pragma once
// The tips of the day: a small window that is not modal, one tip at a time with its number and
// buttons to step through them. Tips come from Tips.ini beside the program.
#include <QStringList>
#include <QWidget>

class QLabel;
class QToolButton;

class TTipsWindow : public QWidget {
    Q_OBJECT
public:
    explicit TTipsWindow(QWidget* parent = nullptr);

    // Section [tip]: "Total count", then the keys "1" .. count ("No tips available" below 1; a missing
    // key gives an empty tip).
    void LoadTips(const QString& iniFile);
    const QStringList& Messages() const { return FMessages; }
    int Current() const { return FCurrent; }
    void ShowTip(int index);
    // Shows the window at the bottom right of its owner, the first tip on view.
    void Popup();

private:
    QStringList FMessages;
    int FCurrent = 0;
    QLabel* FText;
    QLabel* FCounter;
    QToolButton* FPrevious;
    QToolButton* FNext;
};
