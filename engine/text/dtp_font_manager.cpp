/*
 * Shares fonts between users by exact name and style and frees them by reference count. GetFont
 * counts the new user before it uncounts the caller's former font, then sweeps out fonts nobody
 * uses. Pointers it hands out are owned by the list, so they dangle after the sweep frees their
 * font or after Clear.
 */
#include "engine/text/dtp_font_manager.h"

#include "platform/font_face.h"

#include <limits>

TdtpFont* TdtpFontList::Add(std::unique_ptr<TdtpFont> font)
{
    FItems.push_back(std::move(font));
    return FItems.back().get();
}

void TdtpFontList::Delete(int index)
{
    FItems.erase(FItems.begin() + index);
}

TdtpFontManager::TdtpFontManager() = default;

// Members are destroyed in reverse order of declaration, so the fonts and their faces go before
// the library.
TdtpFontManager::~TdtpFontManager() = default;

plat::FontLibrary& TdtpFontManager::Library()
{
    if (!FLibrary)
        FLibrary = std::make_unique<plat::FontLibrary>();
    return *FLibrary;
}

TdtpFont* TdtpFontManager::GetFont(const QString& name, std::uint8_t style, TdtpFont* current)
{
    if (name.isEmpty())
        return nullptr;
    if (current && current->Manager() != this)
        current = nullptr;
    // The caller is already counted for this font, so the count stays as it is.
    if (current && current->Name() == name && current->Style() == style)
        return current;

    // The new font is found or made before the current one is given up, so that a failure leaves
    // the caller's font alive.
    TdtpFont* result = nullptr;
    for (int i = 0; i < FFontList.Count() && !result; ++i) {
        TdtpFont* font = FFontList.Items(i);
        // The style includes the underline and strike-out bits, so an underlined font is a
        // separate entry with its own glyph cache.
        if (font->Name() == name && font->Style() == style)
            result = font;
    }
    if (result) {
        if (result->RefCount() < std::numeric_limits<std::int32_t>::max())
            result->SetRefCount(result->RefCount() + 1);
    } else {
        auto font = std::make_unique<TdtpFont>(this, name, style);
        // Opening the face before the font joins the list means a failure leaves the list
        // unchanged.
        font->CreateHandle();
        font->SetRefCount(1);
        result = FFontList.Add(std::move(font));
    }
    if (current) {
        current->SetRefCount(current->RefCount() - 1);
        ReleaseUnusedFonts();
    }
    return result;
}

void TdtpFontManager::ReleaseUnusedFonts()
{
    // Running from the end keeps the indices still to be visited valid after a deletion.
    for (int i = FFontList.Count() - 1; i >= 0; --i) {
        if (FFontList.Items(i)->RefCount() <= 0)
            FFontList.Delete(i);
    }
}

void TdtpFontManager::Clear()
{
    FFontList.Clear();
}
