#pragma once
// An exception that reached the top of a handler or of the start-up: its message is shown as an
// error once the running event has ended (never inside it, which may be a paint).
#include <exception>

namespace svc {

void ReportException(std::exception_ptr error);

} // namespace svc
