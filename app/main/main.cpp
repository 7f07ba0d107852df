// The program: the engine first, then the main window, which runs the start-up; the message loop;
// the main window freed last. Windows the routines show (progress, layer name, downloads, migration)
// are made by the routines when they need them.
#include "app/main/app_options.h"
#include "app/main/frm_main.h"
#include "app/services/engine_startup.h"
#include "app/services/error_report.h"

#include <QApplication>
#include <memory>

namespace {

// An exception that reaches the event loop is shown as every other error is.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            svc::ReportException(std::current_exception());
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Frescola"));
    QApplication::setQuitOnLastWindowClosed(true);

    svc::TEngineStartup engine;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    int result = 0;
    try {
        const TAppOptions options = TAppOptions::FromEnvironment();
        options.ApplyToServices();
        auto window = std::make_unique<TfrmMain>(options, arguments);
        window->show();
        result = QApplication::exec();
    } catch (const std::exception& e) {
        // Nothing is left to show it in.
        qCritical("Frescola could not go on: %s", e.what());
        result = 1;
    }
    return result;
}
