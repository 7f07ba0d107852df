#pragma once
// The Insert page's galleries (the shape gallery and the text-style gallery), the character map
// behind "Symbol", and the taglines list read from the slogans file.
#include <QObject>

class IMainContext;
class QListWidget;
class QProgressBar;

class TInsertGalleries : public QObject {
    Q_OBJECT
public:
    explicit TInsertGalleries(IMainContext& context);

    // The Effects page's shadow bar alone, the old layout's parts hidden, the shape gallery refilled
    // and the layer grid's panel in the Layers dock. Runs on every page change and every mouse press
    // on the window.
    void LoadShapeGallery();
    // Hides the text gallery when shown; otherwise refills and shows it.
    void ToggleTextGallery();
    // The first character map program found in PATH; none, nothing.
    void InsertSymbol();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IMainContext& FContext;
};

// Every line of the file becomes one item of list (UTF-8; invalid bytes become replacement
// characters). bar shows the progress and is hidden at the end. A missing or unreadable file leaves
// the list as far as it was filled.
void LoadSlogans(QListWidget& list, const QString& fileName, QProgressBar* bar);
