#pragma once
// What a page needs of the document control beyond what every shape needs: the settings pages take
// their defaults and render options from, the default background, lazy loading, the printing level,
// progress and the paint hooks. The control implements it; pages never see widgets.
#include "engine/page/dtp_document_settings.h"
#include "engine/shape/dtp_shape_document.h"

#include <QRect>

class QPainter;
class TdtpPage;
class TBitmap32;
class TdtpBitmapResource;

class IdtpPageDocument : public IdtpShapeDocument {
public:
    virtual const TdtpDocumentSettings& Settings() const = 0;
    // The picture of pages that follow the defaults.
    virtual TdtpBitmapResource* DefaultBackground() = 0;

    virtual int IndexOfPage(const TdtpPage* page) const = 0;
    virtual void LoadPageContent(int index) = 0;
    // Called when a page's shown content or thumbnail changed (OnPageChanged).
    virtual void PageChanged(TdtpPage* page) = 0;
    // A default page's size became the default page size.
    virtual void SetDefaultPageSize(float width, float height) = 0;
    virtual void UpdateScrollRange() = 0;
    // The current page's width or height changed.
    virtual void CurrentPageResized() = 0;

    virtual void BeginPrinting() = 0;
    virtual void EndPrinting() = 0;
    virtual bool IsPrinting() const = 0;
    virtual void SetDevice(TDeviceType device) = 0;
    // Progress of the page being printed; the document knows the print job's page number and count.
    virtual void PrintProgress(double pageFraction) = 0;

    // The paint hooks; a canvas on the page's render bitmap and the page's rectangle in its pixels.
    virtual bool HasPaintBackground() const = 0;
    virtual bool HasPaintForeground() const = 0;
    virtual void PaintBackground(QPainter& canvas, const QRect& pageRect) = 0;
    virtual void PaintForeground(QPainter& canvas, const QRect& pageRect) = 0;
};

// Printing level for a scope.
class TPrintingScope {
public:
    explicit TPrintingScope(IdtpPageDocument& document) : FDocument(document) { FDocument.BeginPrinting(); }
    ~TPrintingScope()
    {
        try {
            FDocument.EndPrinting();
        } catch (...) {
        }
    }
    TPrintingScope(const TPrintingScope&) = delete;
    TPrintingScope& operator=(const TPrintingScope&) = delete;

private:
    IdtpPageDocument& FDocument;
};
