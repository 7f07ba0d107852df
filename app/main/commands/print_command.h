#pragma once
// Printing the project: every page, a range of pages, or the selected thumbnails in list order.
// The output commands print through this too.
#include <vector>

class IMainContext;

namespace cmd {

// With no printer installed the print dialog offers a PDF file, saying why; failures are shown.
void PrintProject(IMainContext& context, const std::vector<int>& selectedPages);

} // namespace cmd
