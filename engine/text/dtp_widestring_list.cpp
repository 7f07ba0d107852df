/*
 * Keeps the lines of a text and counts nested updates, so that a compound change raises OnChanging
 * once before it and OnChange once after it. Assign and SetText hold an update open while they
 * clear and refill the list, and the updates inside Add then only move the count. AddStrings opens
 * none itself, so outside an update each added line raises its own pair.
 */
#include "engine/text/dtp_widestring_list.h"

#include "platform/exception.h"

void TqxWidestringList::BeginUpdate()
{
    if (FUpdateCount == 0 && OnChanging)
        OnChanging(this);
    ++FUpdateCount;
}

void TqxWidestringList::EndUpdate()
{
    // An EndUpdate without a matching begin is ignored, which keeps the count from going below
    // zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && OnChange)
        OnChange(this);
}

int TqxWidestringList::Add(const QString& text)
{
    TWidestringUpdate update(*this);
    FItems.push_back(text);
    return int(FItems.size()) - 1;
}

void TqxWidestringList::AddStrings(const TqxWidestringList& list)
{
    // A copy: the list may be this one.
    const std::vector<QString> items = list.FItems;
    for (const QString& line : items)
        Add(line);
}

void TqxWidestringList::Assign(const TqxWidestringList& source)
{
    // Assigning the list to itself must stop here, because Clear would empty the source before it
    // is copied.
    if (&source == this)
        return;
    TWidestringUpdate update(*this);
    Clear();
    AddStrings(source);
}

void TqxWidestringList::Assign(const QStringList& source)
{
    TWidestringUpdate update(*this);
    Clear();
    for (const QString& line : source)
        Add(line);
}

const QString& TqxWidestringList::Get(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception(QStringLiteral("List index out of bounds"));
    return FItems[std::size_t(index)];
}

QString TqxWidestringList::GetText() const
{
    QString text;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("\r\n");
        text += FItems[i];
    }
    return text;
}

void TqxWidestringList::SetText(const QString& text)
{
    TWidestringUpdate update(*this);
    Clear();
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        qsizetype end = i;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        Add(text.mid(i, end - i));
        i = end;
        if (i < n && text[i] == u'\r')
            ++i;
        // Takes a lone LF, or the LF that completes a CR LF, so the pair counts as one break.
        // "a\r\n\nb" gives the three lines "a", "" and "b".
        if (i < n && text[i] == u'\n' && (i == end || text[i - 1] == u'\r'))
            ++i;
    }
}
