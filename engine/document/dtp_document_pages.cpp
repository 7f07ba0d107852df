// The page list: the pages in order, the current page, and inserting, deleting, moving and copying
// pages. Page i lives in the streams of number i + 1, so every shift renames the streams it shifts.
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_scopes.h"
#include "platform/exception.h"

#include <algorithm>

TdtpPage* TdtpDocument::GetPages(int index) const
{
    if (index < 0 || index >= int(FPages.size()))
        return nullptr;
    return FPages[std::size_t(index)].get();
}

int TdtpDocument::IndexOfPage(const TdtpPage* page) const
{
    if (!page)
        return -1;
    for (std::size_t i = 0; i < FPages.size(); ++i)
        if (FPages[i].get() == page)
            return int(i);
    return -1;
}

void TdtpDocument::FirePageChanged(TdtpPage* page)
{
    if (OnPageChanged)
        OnPageChanged(this, page);
}

void TdtpDocument::PageChanged(TdtpPage* page)
{
    FirePageChanged(page);
}

void TdtpDocument::SetCurrentPageIndex(int index)
{
    TdtpPage* target = GetPages(index);
    if (target && !target->IsLoaded())
        LoadPageContent(index);
    FirePageChanged(GetCurrentPage());
    if (index == FCurrentPageIndex)
        return;
    // The current page reports its bounds changes itself (TdtpPage::SetDocBoundsAngle).
    if (TdtpPage* old = GetCurrentPage())
        if (FSettings.Performance == dpMemoryOverSpeed)
            old->FreeCacheAll();
    FCurrentPageIndex = index;
    CurrentPageSwitched();
    viewport()->update();
    FFocusedShape = nullptr;
    FirePageChanged(GetCurrentPage());
}

std::unique_ptr<TdtpPage> TdtpDocument::NewDefaultPage() const
{
    auto page = std::make_unique<TdtpPage>();
    page->SetDocSize(FSettings.DefaultPageWidth, FSettings.DefaultPageHeight);
    return page;
}

int TdtpDocument::AddPage(std::unique_ptr<TdtpPage> page)
{
    if (!page)
        page = NewDefaultPage();
    TdtpPage* raw = page.get();
    FPages.push_back(std::move(page));
    raw->SetDocument(this);
    const int index = int(FPages.size()) - 1;
    if (!GetCurrentPage())
        SetCurrentPageIndex(index);
    ShapeChanged(raw);
    FirePageChanged(raw);
    return index;
}

void TdtpDocument::FirePagesChanged(int index)
{
    for (int i = std::max(0, index); i < PageCount(); ++i)
        FirePageChanged(GetPages(i));
}

void TdtpDocument::InsertPage(int index, std::unique_ptr<TdtpPage> page)
{
    // A page inserted among the others has their size, as one added at the end has.
    if (!page)
        page = NewDefaultPage();
    if (index < 0 || index > PageCount())
        throw Exception(QStringLiteral("Cannot insert a page at that position"));
    {
        TResourceLockScope lock;
        // Highest first, so that no name is overwritten.
        for (int a = PageCount() - 1; a >= index; --a) {
            FArchive->RenameStream(PageStreamName(a + 1), PageStreamName(a + 2));
            FArchive->RenameStream(ThumbStreamName(a + 1), ThumbStreamName(a + 2));
        }
    }
    SetCurrentPageIndex(-1);
    TdtpPage* raw = page.get();
    FPages.insert(FPages.begin() + index, std::move(page));
    raw->SetDocument(this);
    SetModified(true);
    SetCurrentPageIndex(index);
    FirePagesChanged(index);
}

void TdtpDocument::DropPageStreams(int index)
{
    TResourceLockScope lock;
    FArchive->DeleteStream(PageStreamName(index + 1));
    FArchive->DeleteStream(ThumbStreamName(index + 1));
    for (int a = index; a < PageCount(); ++a) {
        FArchive->RenameStream(PageStreamName(a + 2), PageStreamName(a + 1));
        FArchive->RenameStream(ThumbStreamName(a + 2), ThumbStreamName(a + 1));
    }
}

std::unique_ptr<TdtpPage> TdtpDocument::TakePage(TdtpPage* page)
{
    // Handlers may have changed the list: the page is looked up again.
    const int at = IndexOfPage(page);
    if (at < 0)
        return nullptr;
    std::unique_ptr<TdtpPage> owned = std::move(FPages[std::size_t(at)]);
    FPages.erase(FPages.begin() + at);
    return owned;
}

void TdtpDocument::CurrentPageAfterRemoval(int index)
{
    SetModified(true);
    FirePagesChanged(index);
    if (PageCount() == 0)
        SetCurrentPageIndex(-1);
    else if (index < FCurrentPageIndex || FCurrentPageIndex >= PageCount())
        SetCurrentPageIndex(std::max(0, FCurrentPageIndex - 1));
    else if (index == FCurrentPageIndex)
        // The next page took the removed one's place.
        CurrentPageSwitched();
    LoadPageContent(FCurrentPageIndex);
    viewport()->update();
}

void TdtpDocument::DeletePage(int index)
{
    TdtpPage* page = GetPages(index);
    if (!page)
        return;
    DropPageStreams(index);
    {
        // Records against a page about to be freed could never be replayed.
        TUndoSuspend suspend(*this);
        page->ClearShapes();
    }
    ShapeDestroyed(page);
    TakePage(page).reset();
    CurrentPageAfterRemoval(index);
}

std::unique_ptr<TdtpPage> TdtpDocument::ExtractPage(int index)
{
    if (!GetPages(index))
        return nullptr;
    // Its content must survive without its streams.
    LoadPageContent(index);
    TdtpPage* page = GetPages(index);
    DropPageStreams(index);
    std::unique_ptr<TdtpPage> owned = TakePage(page);
    ForgetShape(page);
    CurrentPageAfterRemoval(index);
    return owned;
}

void TdtpDocument::MovePage(int from, int to)
{
    if (from == to)
        return;
    std::unique_ptr<TdtpPage> page = ExtractPage(from);
    if (!page)
        return;
    InsertPage(std::clamp(to, 0, PageCount()), std::move(page));
}

void TdtpDocument::CopyPage(int index, int newIndex)
{
    TdtpPage* page = GetPages(index);
    if (!page)
        return;
    // A page still waiting for lazy loading would be copied empty.
    LoadPageContent(index);
    std::unique_ptr<TdtpShape> clone = page->Clone();
    auto* copy = dynamic_cast<TdtpPage*>(clone.get());
    if (!copy)
        return;
    clone.release();
    std::unique_ptr<TdtpPage> owned(copy);
    if (newIndex < 0)
        newIndex = 0;
    else if (newIndex >= index)
        ++newIndex;
    InsertPage(std::min(newIndex, PageCount()), std::move(owned));
}

void TdtpDocument::SetPageCount(int count)
{
    if (count < 0 || count > kMaxPageCount)
        throw Exception(QStringLiteral("Invalid page count"));
    while (PageCount() < count)
        AddPage();
    while (PageCount() > count)
        DeletePage(PageCount() - 1);
}
