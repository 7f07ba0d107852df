#pragma once
// Shared by the fuzz targets that run a whole document: an offscreen application with the engine's
// classes registered, and a message service that says nothing.
#include "engine/document/dtp_document.h"
#include "engine/effects/dtp_effect.h"
#include "engine/raster/raster_formats.h"
#include "engine/resource/dtp_resource.h"

#include <QApplication>
#include <cstdlib>

class TSilentMessages : public IdtpMessageService {
public:
    void ShowMessage(const QString&) override {}
};

// Once, from LLVMFuzzerInitialize.
inline void InitDocumentFuzzing()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    RegisterShapeClasses();
    RegisterEffectClasses();
    RegisterResourceClasses();
    RegisterRasterFormats();
}
