#pragma once
// A list of classes by name for re-creating objects from files (shapes, effects, ...): entries keep
// their registration order and a name is registered once. Entries have a `Name`.
#include <QString>
#include <algorithm>
#include <vector>

template <class TEntry> class TClassRegistry {
public:
    // Appends the entry unless one of that name is registered.
    void Add(const TEntry& entry)
    {
        if (!Find(entry.Name))
            FEntries.push_back(entry);
    }
    // The entry of exactly that name (case-sensitive); null when there is none.
    const TEntry* Find(const QString& name) const
    {
        const auto it =
            std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry& e) { return e.Name == name; });
        return it == FEntries.end() ? nullptr : &*it;
    }
    const std::vector<TEntry>& Entries() const { return FEntries; }

private:
    std::vector<TEntry> FEntries;
};
