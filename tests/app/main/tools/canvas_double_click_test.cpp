// A double click on the canvas ends at the busy guard while the document is busy: the document does
// not handle it.
#include "engine/document/dtp_document_scopes.h"
#include "tests/app/main/tools/tools_test_support.h"

#include <QMouseEvent>
#include <optional>

namespace {

using toolstest::ToolsTest;

TEST_F(ToolsTest, ABusyDocumentDoesNotHandleTheDoubleClick)
{
    QStringList handled;
    Doc().OnDebugMessage = [&handled](TdtpDocument*, const QString& message) { handled << message; };
    for (const bool busy : {true, false}) {
        handled.clear();
        {
            std::optional<TBusyScope> guard;
            if (busy)
                guard.emplace(Doc());
            QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(30, 30), QPointF(30, 30), Qt::LeftButton,
                              Qt::LeftButton, {});
            QCoreApplication::sendEvent(Doc().viewport(), &click);
        }
        EXPECT_EQ(handled.contains("WMLButtonDblClick"), !busy) << (busy ? "busy" : "idle");
    }
    Doc().OnDebugMessage = nullptr;
}

} // namespace
