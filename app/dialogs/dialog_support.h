#pragma once
// What the program's dialogs share: the form's own handling of Esc, Enter and F1 before its
// controls see them, edit boxes whose rules bind typing and pasting but never text set by code, and
// checks run when the focus leaves a field, guarded against running again while their message shows.
#include <QDialog>
#include <QString>
#include <functional>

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

// Typing and pasting never make the text longer than maxLength (text set by code may be longer).
void LimitLength(QLineEdit* edit, int maxLength);
// Each typed character goes through filter; a null result drops it. Pasted text is not filtered.
void FilterTyping(QLineEdit* edit, std::function<QChar(const QString& text, QChar key)> filter);
// Runs check when the focus leaves the field. A check that shows a message or puts the focus back
// does not run again meanwhile; focus moves it asks for are queued.
void OnLeave(QWidget* field, std::function<void()> check);
// Puts the focus on the field once the running event is done.
void FocusLater(QWidget* field);
// Shows the message (through the message service) and puts the focus on field.
void Refuse(QWidget* field, const QString& text, bool warning = true);

// The white band across the top of a wizard-like form that holds its title and picture.
QWidget* TitlePanel(QWidget* form, int height);
// A sunken line across the form at y.
QFrame* HorizontalLine(QWidget* form, int y, const char* name);

} // namespace dlg
