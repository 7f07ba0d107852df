/*
 * Reads comma-separated words into switches and, under "offline", replaces the installed network
 * service with one that always reports no connection; FromEnvironment only supplies the text, so
 * Parse alone decides which words count.
 */
#include "app/main/app_options.h"

#include "app/services/outside_world.h"

#include <QStringList>
#include <QtGlobal>

TAppOptions TAppOptions::Parse(const QString& text)
{
    TAppOptions options;
    for (const QString& raw : text.split(',', Qt::SkipEmptyParts)) {
        const QString word = raw.trimmed().toLower();
        if (word == QLatin1String("no-start-page"))
            options.NoStartPage = true;
        else if (word == QLatin1String("no-splash-delay"))
            options.NoSplashDelay = true;
        else if (word == QLatin1String("offline"))
            options.Offline = true;
        else if (word == QLatin1String("quit-after-show"))
            options.QuitAfterShow = true;
    }
    return options;
}

TAppOptions TAppOptions::FromEnvironment()
{
    return Parse(qEnvironmentVariable("FRESCOLA_OPTIONS"));
}

namespace {

class TNoNetwork : public svc::INetworkState {
public:
    bool IsOnline() override { return false; }
};

} // namespace

void TAppOptions::ApplyToServices() const
{
    if (!Offline)
        return;
    // Changes a copy of the whole service set and installs it back, so the services other than
    // Network stay as they were.
    svc::TServices services = svc::Services();
    services.Network = std::make_shared<TNoNetwork>();
    svc::InstallServices(std::move(services));
}
