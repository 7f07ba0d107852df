#pragma once
// An owning list of objects that keeps itself ordered by a compare event while its sorted flag is on.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

template <typename T> class TSortedList {
public:
    // -1, 0 or +1 for a before, equal to or after b.
    using TCompareEvent = std::function<int(const T* a, const T* b)>;

    TSortedList() = default;
    virtual ~TSortedList() = default;
    TSortedList(const TSortedList&) = delete;
    TSortedList& operator=(const TSortedList&) = delete;

    // Without the event, items compare by identity (address order).
    virtual int Compare(const T* a, const T* b) const
    {
        if (OnCompare)
            return OnCompare(a, b);
        if (a == b)
            return 0;
        return std::less<const T*>()(a, b) ? -1 : 1;
    }

    // Sorted: inserted where Find places it (before equal items); unsorted: appended.
    virtual int Add(std::unique_ptr<T> item)
    {
        int index = Count();
        if (FSorted)
            Find(item.get(), index);
        FItems.insert(FItems.begin() + index, std::move(item));
        return index;
    }

    // Sorted: binary search for the first equal item; on a miss the index is where the item belongs.
    // Unsorted: linear search; a miss gives the count.
    virtual bool Find(const T* item, int& index) const
    {
        if (!FSorted) {
            for (int i = 0; i < Count(); ++i) {
                if (Compare(FItems[std::size_t(i)].get(), item) == 0) {
                    index = i;
                    return true;
                }
            }
            index = Count();
            return false;
        }
        int lo = 0;
        int hi = Count();
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (Compare(FItems[std::size_t(mid)].get(), item) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        index = lo;
        return lo < Count() && Compare(FItems[std::size_t(lo)].get(), item) == 0;
    }

    // Equal items keep their order, so sorting a sorted list changes nothing.
    virtual void Sort()
    {
        std::stable_sort(FItems.begin(), FItems.end(),
                         [this](const auto& a, const auto& b) { return Compare(a.get(), b.get()) < 0; });
        FSorted = true;
    }

    bool Sorted() const { return FSorted; }
    // Switching on does not sort: call Sort.
    void SetSorted(bool value) { FSorted = value; }
    int Count() const { return int(FItems.size()); }
    T* Items(int index) const { return FItems[std::size_t(index)].get(); }
    void Clear() { FItems.clear(); }

    TCompareEvent OnCompare;

private:
    std::vector<std::unique_ptr<T>> FItems;
    bool FSorted = true;
};
