/*
 * Takes the text out of an exception and queues a message box on the application object; a null
 * pointer or a type outside std::exception keeps the general text.
 */
#include "app/services/error_report.h"

#include "app/services/outside_world.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>

namespace svc {

void ReportException(std::exception_ptr error)
{
    QString text = QStringLiteral("An unexpected error occurred.");
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // The text is captured by value because this call has returned by the time the timer fires.
    QTimer::singleShot(0, QCoreApplication::instance(), [text] {
        try {
            MessageBox(TMsgKind::Error, text);
        } catch (...) {
        }
    });
}

} // namespace svc
