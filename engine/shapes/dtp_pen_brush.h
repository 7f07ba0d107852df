#pragma once
// A pen and a brush as the metafile shape keeps them: the toolkit's values (colour, mode, style,
// width; colour, style, pattern) with a change notification.
#include "platform/bitmap32.h"
#include "platform/color.h"

#include <functional>
#include <memory>

// Pen modes pmBlack..pmNotXor are 0..15; pen styles psSolid..psInsideFrame 0..6.
enum : int { pmBlack = 0, pmCopy = 4, pmNotXor = 15 };
enum : int { psSolid = 0, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum : int {
    bsSolid = 0,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross,
};

// What pens and brushes share: a change notification sent by every setter that changes a value.
class TGraphicsObject {
public:
    std::function<void()> OnChange;

protected:
    void Notify()
    {
        if (OnChange)
            OnChange();
    }
    template <class T> void Set(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        Notify();
    }
};

class TPen : public TGraphicsObject {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { Set(FColor, value); }
    int Mode() const { return FMode; }
    void SetMode(int value) { Set(FMode, value); }
    int Style() const { return FStyle; }
    void SetStyle(int value) { Set(FStyle, value); }
    int Width() const { return FWidth; }
    void SetWidth(int value) { Set(FWidth, value); }

private:
    TColor FColor = plat::clBlack;
    int FMode = pmCopy;
    int FStyle = psSolid;
    int FWidth = 1;
};

class TBrush : public TGraphicsObject {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { Set(FColor, value); }
    int Style() const { return FStyle; }
    void SetStyle(int value) { Set(FStyle, value); }
    // The pattern; null for none. A pattern paints instead of the style.
    const TBitmap32* Bitmap() const { return FBitmap.get(); }
    // Takes a copy; null removes the pattern.
    void SetBitmap(const TBitmap32* bitmap)
    {
        FBitmap = bitmap ? std::make_unique<TBitmap32>(*bitmap) : nullptr;
        Notify();
    }

private:
    TColor FColor = plat::clWhite;
    int FStyle = bsSolid;
    std::unique_ptr<TBitmap32> FBitmap;
};
