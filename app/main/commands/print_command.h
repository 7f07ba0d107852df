#pragma once
// Printing the project: every page, a range of pages, or the selected thumbnails in list order.
// The output commands print through this too.
#include <vector>

class IMainContext;

namespace cmd {

// No printer installed gives a message; failures are shown.
void PrintProject(IMainContext& context, const std::vector<int>& selectedPages);

} // namespace cmd
