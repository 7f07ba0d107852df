#pragma once
// What the routine layer and the dialogs need of the world outside the program: message boxes, file
// and folder choosers, links, the network state, waiting, the settings fetch and the system colour
// dialog. Each is a small interface; the program runs on the real implementations, tests install
// scripted ones.
#include "platform/color.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace svc {

// Modal results as the program compares them.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

enum class TMsgKind { Information, Warning, Error, Confirmation };
// The first button is the default one, except for YesNoDefaultNo: a question whose Yes destroys
// something is never answered by a stray Enter.
enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };

class IMessageService {
public:
    virtual ~IMessageService() = default;
    // A modal box with the application's title; returns the button pressed (mrCancel or mrNo when
    // closed otherwise, as the box's escape button).
    virtual int Show(TMsgKind kind, const QString& text, TMsgButtons buttons) = 0;
};

class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // filter in the program's form "description|patterns|description|patterns"; empty when cancelled.
    virtual QString OpenFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString ChooseFolder(const QString& title, const QString& folder) = 0;
};

class IUrlService {
public:
    virtual ~IUrlService() = default;
    // Hands an already checked link to the desktop; false when nothing could open it.
    virtual bool Open(const QString& url) = 0;
};

class INetworkState {
public:
    virtual ~INetworkState() = default;
    virtual bool IsOnline() = 0;
};

class IDelayService {
public:
    virtual ~IDelayService() = default;
    // Waits about ms milliseconds while the application keeps processing its events.
    virtual void Wait(int ms) = 0;
};

// How settings files are fetched from the web.
class ISettingsFetcher {
public:
    virtual ~ISettingsFetcher() = default;
    // The body of a successful (200) reply, or false.
    virtual bool Fetch(const QString& url, QByteArray& body) = 0;
};

class IColorDialog {
public:
    virtual ~IColorDialog() = default;
    // The system colour dialog opened on `initial`; the chosen colour (0x00BBGGRR), nothing when cancelled.
    virtual std::optional<TColor> Choose(TColor initial) = 0;
};

struct TServices {
    std::shared_ptr<IMessageService> Messages;
    std::shared_ptr<IFileChooser> Files;
    std::shared_ptr<IUrlService> Urls;
    std::shared_ptr<INetworkState> Network;
    std::shared_ptr<IDelayService> Delays;
    std::shared_ptr<ISettingsFetcher> Fetcher;
    std::shared_ptr<IColorDialog> Colors;
};

// The installed services; the real ones until something else is installed.
TServices& Services();
void InstallServices(TServices services);
TServices RealServices();

// The window dialogs and boxes are modal over: the active modal window, else the main window once it
// exists; may be null.
QWidget* DialogParent();

// Shorthands of the message service.
int MessageBox(TMsgKind kind, const QString& text, TMsgButtons buttons = TMsgButtons::Ok);
void ShowInformation(const QString& text);

// The program's "description|patterns|..." filter in Qt's form: "description (patterns)" entries
// joined by ";;", the patterns always appended, separated by blanks.
QString QtFileFilter(const QString& filter);

// Opens a link of a settings file: only an http or https address; false otherwise or on failure.
bool OpenWebLink(const QString& url);
// Opens "mailto:" + address only for one bare address (one "@", no "?", "&", "%", ",", ";", blanks or control
// characters), so that a downloaded value cannot add recipients or attachments.
bool OpenMailLink(const QString& address);
bool IsBareMailAddress(const QString& address);

// Set when the application is ending (its last window accepted closing, or the loop is quitting):
// waits return at once.
bool ApplicationTerminating();
void SetApplicationTerminating(bool value);

} // namespace svc
