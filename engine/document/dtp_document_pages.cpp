// The page list: the pages in order, the current page and appending pages.
#include "engine/document/dtp_document.h"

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
    UpdateScrollRange();
    viewport()->update();
    FFocusedShape = nullptr;
    FirePageChanged(GetCurrentPage());
}

int TdtpDocument::AddPage(std::unique_ptr<TdtpPage> page)
{
    if (!page) {
        page = std::make_unique<TdtpPage>();
        page->SetDocSize(FSettings.DefaultPageWidth, FSettings.DefaultPageHeight);
    }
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
