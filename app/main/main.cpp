// The program: the engine first, then the main window, which runs the start-up; the message loop;
// the main window freed last. Windows the routines show (progress, layer name, downloads, migration)
// are made by the routines when they need them.
#include "app/main/app_options.h"
#include "app/main/frm_main.h"
#include "app/services/engine_startup.h"
#include "app/services/outside_world.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <memory>

namespace {

// An exception that reaches the event loop is shown, never inside the event that raised it (which
// may be a paint): its message is queued.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Queue(QString::fromUtf8(e.what()));
        } catch (...) {
            Queue(QStringLiteral("An unexpected error occurred."));
        }
        return false;
    }

private:
    static void Queue(const QString& text)
    {
        QTimer::singleShot(0, qApp, [text] {
            try {
                svc::MessageBox(svc::TMsgKind::Error, text);
            } catch (...) {
            }
        });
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
    {
        const TAppOptions options = TAppOptions::FromEnvironment();
        options.ApplyToServices();
        auto window = std::make_unique<TfrmMain>(options, arguments);
        window->show();
        result = QApplication::exec();
    }
    return result;
}
