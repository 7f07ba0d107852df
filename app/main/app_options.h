#pragma once
// Switches for tests and CI, read from FRESCOLA_OPTIONS (comma separated), never from the command
// line, whose first argument is a project.
#include <QString>

struct TAppOptions {
    bool NoStartPage = false;   // "no-start-page": the start page is not shown after the first show
    bool NoSplashDelay = false; // "no-splash-delay": no one-second wait behind the splash
    bool Offline = false;       // "offline": the network counts as absent; nothing is fetched
    bool QuitAfterShow = false; // "quit-after-show": once painted, close any modal window, then the window

    // Unknown words are ignored.
    static TAppOptions Parse(const QString& text);
    static TAppOptions FromEnvironment();

    // Puts the options that concern the outside world into the installed services: under "offline" the
    // network state says offline.
    void ApplyToServices() const;
};
