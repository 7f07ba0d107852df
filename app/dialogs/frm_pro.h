#pragma once
// The "Please Wait ..." window shown while an export works.
#include <QDialog>

class QLabel;
class TLevelProgressBar;

class Tfrmpro : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmpro(QWidget* parent = nullptr);

    QLabel* lblPleaseWait() const { return FLabel; }
    // Range 0..100, drawn in 20 blocks.
    TLevelProgressBar* advpro() const { return FProgress; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* FLabel;
    TLevelProgressBar* FProgress;
};
