/*
 * Keeps one function-local object, built on first use; resetting assigns defaults into that same
 * object.
 */
#include "app/services/app_state.h"

#include "app/services/s3_storage.h"

namespace svc {

namespace {
TAppState& Instance()
{
    static TAppState state;
    return state;
}
} // namespace

TAppState& AppState()
{
    return Instance();
}

void ResetAppState()
{
    Instance() = TAppState();
}

} // namespace svc
