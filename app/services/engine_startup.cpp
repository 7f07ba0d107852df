/*
 * Fills the engine's class and format registries before it creates and starts the resource thread,
 * and stops that thread in the destructor before the member frees it.
 */
#include "app/services/engine_startup.h"

#include "engine/effects/dtp_effect.h"
#include "engine/raster/raster_formats.h"
#include "engine/resource/dtp_resource.h"
#include "engine/resource/dtp_resource_cache.h"
#include "engine/shape/dtp_shape.h"

namespace svc {

TEngineStartup::TEngineStartup()
{
    RegisterShapeClasses();
    RegisterEffectClasses(); // with the mask classes
    RegisterResourceClasses();
    RegisterRasterFormats();
    FResourceThread = std::make_unique<TdtpResourceThread>();
    FResourceThread->Start();
}

TEngineStartup::~TEngineStartup()
{
    FResourceThread->Stop();
}

} // namespace svc
