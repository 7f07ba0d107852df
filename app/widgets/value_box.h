#pragma once
// The edit box beside a slider: it shows the slider's value and takes a typed one on Return. Its
// length limit and key filter bind typing and pasting only; text set by code may be longer (a box of
// two characters still shows 100). Shortcuts (Ctrl+C, Ctrl+V) pass the filter.
#include <QLineEdit>

enum class TValueFilter {
    None,
    Decimal, // digits and one "."
    Signed,  // digits and "-"
};

class TValueBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TValueBox(QWidget* parent = nullptr);

    int MaxChars() const { return FMaxChars; }
    // Characters at most for typing and pasting; 0 for no limit.
    void SetMaxChars(int count);
    TValueFilter Filter() const { return FFilter; }
    void SetFilter(TValueFilter filter) { FFilter = filter; }

    // The whole text as a decimal whole number ("12"; not "1.", "$FF", "", " 3").
    static bool ReadWholeNumber(const QString& text, int& value);

signals:
    // Return or Enter was pressed.
    void Commit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Refused(QChar key) const;

    int FMaxChars = 0;
    TValueFilter FFilter = TValueFilter::None;
};
