#pragma once
// The lines of the multi-line text shapes: a list of wide strings with change events around each
// update.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TqxWidestringList {
public:
    using TNotifyEvent = std::function<void(TqxWidestringList* sender)>;

    void Assign(const TqxWidestringList& source);
    void Assign(const QStringList& source);
    int Add(const QString& text);
    void AddStrings(const TqxWidestringList& list);
    // Frees every line; no event of its own.
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    // Raises "List index out of bounds" outside 0 .. Count - 1.
    const QString& Get(int index) const;
    // The lines joined with CR LF (none after the last).
    QString GetText() const;
    // Cut at CR, LF or CR LF; a break at the very end starts no further line.
    void SetText(const QString& text);

    void BeginUpdate();
    void EndUpdate();

    TNotifyEvent OnChanging;
    TNotifyEvent OnChange;

private:
    std::vector<QString> FItems;
    int FUpdateCount = 0;
};

// BeginUpdate/EndUpdate for a scope.
class TWidestringUpdate {
public:
    explicit TWidestringUpdate(TqxWidestringList& list) : FList(list) { FList.BeginUpdate(); }
    ~TWidestringUpdate() { FList.EndUpdate(); }
    TWidestringUpdate(const TWidestringUpdate&) = delete;
    TWidestringUpdate& operator=(const TWidestringUpdate&) = delete;

private:
    TqxWidestringList& FList;
};
