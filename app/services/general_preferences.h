#pragma once
// The General preferences (placement of new objects, how several shapes are selected, hot-zone
// scrolling): kept under the product key, read at start and given to every new or opened project.
#include "engine/page/dtp_document_settings.h"

class TdtpDocument;

namespace svc {

struct TGeneralPreferences {
    // 0: new objects are placed by dragging a box; 1: by one click.
    int InsertMode = 1;
    TMultiSelectMethodType MultiSelectMethod = msmSimple;
    TdtpHZScrollingType HotzoneScrolling = hzsNoScroll;
};

// The stored choices; a value that is missing or not one of the choices reads as the default.
TGeneralPreferences ReadGeneralPreferences();
void WriteGeneralPreferences(const TGeneralPreferences& preferences);
// The stored selection method and hot-zone scrolling into the document (a reset or a load replaces
// them with the project's own).
void ApplyGeneralPreferences(TdtpDocument& document);

} // namespace svc
