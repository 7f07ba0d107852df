#pragma once
// The window's view of every key before the focused control (the form's key preview), and the keys
// the canvas claims while it has the focus. Window keys observe without consuming unless their row
// says the window handles the key itself; the table starts empty and the command issues fill it.
#include <QKeySequence>
#include <QObject>
#include <functional>
#include <vector>

class QMainWindow;
class TdtpDocument;
class TMainStatusBar;

class TWindowKeys : public QObject {
    Q_OBJECT
public:
    struct TKeyRow {
        QKeySequence Keys;
        std::function<void()> Run;
        // The window handles the key: the focused control does not see it.
        bool Consumes = false;
    };

    TWindowKeys(QMainWindow& window, TdtpDocument& document, TMainStatusBar& status);
    ~TWindowKeys() override;

    std::vector<TKeyRow>& Table() { return FTable; }
    // Keys the canvas takes before any shortcut while it has the focus (besides the engine's own).
    static bool IsCanvasKey(const QKeySequence& keys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& FWindow;
    TdtpDocument& FDocument;
    TMainStatusBar& FStatus;
    std::vector<TKeyRow> FTable;
};
