/*
 * Keeps the registered main window in one static pointer that callers share and that owns nothing.
 */
#include "app/services/main_window_link.h"

namespace svc {

namespace {
IMainWindow*& Registered()
{
    static IMainWindow* window = nullptr;
    return window;
}
} // namespace

IMainWindow* frmMain()
{
    return Registered();
}

void SetMainWindow(IMainWindow* window)
{
    Registered() = window;
}

} // namespace svc
