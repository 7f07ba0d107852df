#pragma once
// The about box: the product's and publisher's names, version, rights and links.
#include <QDialog>
#include <QHash>
#include <functional>

class QLabel;

class TfrmAboutUs : public QDialog {
    Q_OBJECT
public:
    // Takes the publisher's texts where the settings give them, keeping the design texts otherwise.
    explicit TfrmAboutUs(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* AddLabel(const char* name, const QString& text, const QRect& geometry);
    void AddLink(QLabel* label, bool hoverColour, std::function<void()> open);

    // What a click on each link label opens.
    QHash<QObject*, std::function<void()>> FLinks;
    // The labels that turn red under the mouse.
    QList<QObject*> FHoverLinks;
};

// Creates the about box over the main window, shows it modally and deletes it when it closes.
void ShowAboutUs();
