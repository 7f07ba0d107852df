#pragma once
// What the program's dialogs share: the form's own handling of Esc, Enter and F1 before its
// controls see them, edit boxes whose rules bind typing and pasting but never text set by code, and
// checks run when the focus leaves a field, guarded against running again while their message shows.
#include <QCoreApplication>
#include <QDialog>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QLabel;
class QFrame;
class QLineEdit;

// A dialog that sees its controls' keys first: Esc cancels, Enter runs OkClick, F1 opens HelpTopic.
class TFormDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFormDialog(QWidget* parent = nullptr);

    // OK's checks; the dialog closes with OK only when they pass.
    virtual void OkClick() = 0;

protected:
    // The help topic F1 opens (a path of the help file, with "::/" and the topic when not its start).
    virtual QString HelpTopic() const = 0;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool HandleKey(QKeyEvent* event);
};

namespace dlg {

// A window made on first use and kept for the whole run, so that its state outlives the dialogs that
// show it; freed before the application object, whose destructor runs the post routines first.
template <class T> class TRunWindow {
public:
    // The window, or null before its first use.
    static T* Get() { return Slot().get(); }
    static T& Ensure()
    {
        if (!Slot()) {
            static const bool registered = (qAddPostRoutine(&Free), true);
            (void)registered;
            Slot() = std::make_unique<T>();
        }
        return *Slot();
    }
    static void Free() { Slot().reset(); }

private:
    static std::unique_ptr<T>& Slot()
    {
        static std::unique_ptr<T> window;
        return window;
    }
};

// Typing and pasting never make the text longer than maxLength (text set by code may be longer).
void LimitLength(QLineEdit* edit, int maxLength);
// Each typed character goes through filter; a null result drops it. Pasted text is not filtered.
void FilterTyping(QLineEdit* edit, std::function<QChar(const QString& text, QChar key)> filter);
// Runs check when the focus leaves the field. A check that shows a message or puts the focus back
// does not run again meanwhile; focus moves it asks for are queued.
void OnLeave(QWidget* field, std::function<void()> check);
// Puts the focus on the field once the running event is done; leaving fields meanwhile checks nothing.
void FocusLater(QWidget* field);
// Shows the message (through the message service) and puts the focus on field.
void Refuse(QWidget* field, const QString& text, bool warning = true);
// Runs a handler whose failures leave the dialog as it was: they are dropped.
template <class F> void Quietly(F&& handler)
{
    try {
        handler();
    } catch (const std::exception&) {
    }
}
// Names a control and places it.
template <class T> T* Named(T* widget, const char* name, int x, int y, int w, int h)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}
// A page of a dialog made of pages: named, opaque (the page in front hides the others), the forms'
// font and the pages' size.
void PreparePage(QWidget* page, const char* name);
// The blue title strip across the top of a form.
void StyleTitleStrip(QLabel* title, int width, int height = 44, int pixelSize = 17);
// A label at (x, y) whose mnemonic focuses buddy.
QLabel* FieldLabel(const QString& text, QWidget* buddy, int x, int y, QWidget* parent, int width = 130);

// The white band across the top of a wizard-like form that holds its title and picture.
QWidget* TitlePanel(QWidget* form, int height);
// A sunken line across the form at y.
QFrame* HorizontalLine(QWidget* form, int y, const char* name);

} // namespace dlg
