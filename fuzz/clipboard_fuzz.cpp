// Clipboard text from outside pasted into a document with one page, through the same path as Paste;
// the pasted shapes are copied and pasted again, grouped, the group undone and the shapes deleted.
// Drawing is left to the shape XML target. Errors are fine; crashes, leaks, hangs and huge
// allocations are not.
#include "document_fuzz_support.h"
#include "fuzz_support.h"
#include "platform/exception.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitDocumentFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TdtpDocument document;
    document.SetMessageService(std::make_shared<TSilentMessages>());
    document.SetUseClipboard(false);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        (void)document.PasteXmlText(text);
        // Shapes that may not be selected were pasted but are not selected.
        const int selected = document.GetSelectionCount();
        if (selected > 0) {
            // What was pasted copies and pastes again, as a Ctrl-drag does.
            const QString copied = document.SelectionToXmlText();
            FuzzCheck(document.PasteXmlText(copied) == selected);
            document.GroupSelection();
            document.Undo();
            document.DeleteSelection();
        }
    } catch (const Exception&) {
    }
    return 0;
}
