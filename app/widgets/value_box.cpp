/*
 * Limits what can be typed and turns Return into Commit. A key press is first tested against the
 * character filter; what passes goes to QLineEdit, whose validator then checks the resulting
 * length.
 */
#include "app/widgets/value_box.h"

#include "app/services/input_filters.h"

#include <QKeyEvent>
#include <QValidator>

namespace {

// Refuses edits that make the text longer than the limit. setText never validates against it.
class TLengthLimit : public QValidator {
public:
    // A QObject parent must be non-const, hence the cast; the box owns the validator through it.
    TLengthLimit(const TValueBox* box) : QValidator(const_cast<TValueBox*>(box)), FBox(box) {}
    State validate(QString& input, int&) const override
    {
        return FBox->MaxChars() > 0 && input.size() > FBox->MaxChars() ? Invalid : Acceptable;
    }

private:
    const TValueBox* FBox;
};

} // namespace

TValueBox::TValueBox(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new TLengthLimit(this));
}

void TValueBox::SetMaxChars(int count)
{
    // A negative count means no limit. Text already in the box is not cut.
    FMaxChars = std::max(0, count);
}

bool TValueBox::ReadWholeNumber(const QString& text, int& value)
{
    // toInt would accept outer spaces and a plus sign, so these are refused first; value stays
    // untouched on failure.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace() || text.front() == '+')
        return false;
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (ok)
        value = number;
    return ok;
}

bool TValueBox::Refused(QChar key) const
{
    switch (FFilter) {
    case TValueFilter::None:
        return false;
    case TValueFilter::Decimal:
        return svc::FilterDecimalKey(key).isNull() ||
               (key == '.' && svc::FilterSingleDotKey(text(), key).isNull());
    case TValueFilter::Signed:
        return svc::FilterSignedIntegerKey(key).isNull();
    }
    return false;
}

void TValueBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The base class goes first, so its own handling of Return comes before Commit.
        QLineEdit::keyPressEvent(event);
        emit Commit();
        return;
    }
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Single characters from 0x20 up are filtered; control characters such as Backspace (0x08)
    // must still reach QLineEdit.
    if (!shortcut && typed.size() == 1 && typed[0].unicode() >= 0x20 && Refused(typed[0])) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
