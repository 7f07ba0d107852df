/*
 * Orders the glyph list by ascending character code, with zero for equal codes.
 */
#include "engine/text/dtp_glyph.h"

TdtpGlyphList::TdtpGlyphList()
{
    OnCompare = [](const TdtpGlyph* a, const TdtpGlyph* b) {
        return a->Code() < b->Code() ? -1 : (a->Code() > b->Code() ? 1 : 0);
    };
}
