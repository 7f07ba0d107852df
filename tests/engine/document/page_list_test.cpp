// The page list: inserting, deleting, extracting, moving and copying pages with the renames of
// their streams, the page count, and which page is current afterwards.
#include "document_test_support.h"
#include "platform/exception.h"

#include <functional>
#include <vector>

using doctest::DocumentTest;
using doctest::MakeRect;

namespace {

class PageList : public DocumentTest {
protected:
    // A saved project of three pages, each with one rectangle at x = 10, 20, 30, loaded again:
    // page 1 is loaded and current, pages 2 and 3 wait for lazy loading.
    std::unique_ptr<TdtpDocument> LoadThreePages()
    {
        Doc->SetPageCount(3);
        for (int i = 0; i < 3; ++i)
            Page(i).AddShape(MakeRect(float(10 * (i + 1)), 5));
        auto doc = Load(Save());
        EXPECT_FALSE(doc->GetPages(1)->IsLoaded());
        EXPECT_FALSE(doc->GetPages(2)->IsLoaded());
        return doc;
    }

    // Each page's rectangle x (0 for an empty page), loading pages as needed.
    static std::vector<float> Marks(TdtpDocument& doc)
    {
        std::vector<float> marks;
        for (int i = 0; i < doc.PageCount(); ++i) {
            doc.LoadPageContent(i);
            const TdtpPage& page = *doc.GetPages(i);
            marks.push_back(page.GetShapeCount() ? page.GetShapes(0)->DocLeft() : 0);
        }
        return marks;
    }

    // Which of "Page0001.xml" .. "Page0005.xml" (and the thumbnails beside them) the container holds.
    static std::vector<int> PageStreams(TdtpDocument& doc)
    {
        std::vector<int> numbers;
        for (int n = 1; n <= 5; ++n) {
            const bool page = doc.Storage().StreamExists(TdtpDocument::PageStreamName(n));
            EXPECT_EQ(doc.Storage().StreamExists(TdtpDocument::ThumbStreamName(n)), page) << n;
            if (page)
                numbers.push_back(n);
        }
        return numbers;
    }

    // The message the call raises; empty when it raises nothing.
    static QString ErrorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const Exception& e) {
            return e.Message();
        }
        return {};
    }

    std::vector<float> SavedAndReloaded(TdtpDocument& doc)
    {
        auto reloaded = Load(Save(doc));
        return Marks(*reloaded);
    }
};

TEST_F(PageList, InsertRenamesTheStreamsOfTheLaterPages)
{
    auto doc = LoadThreePages();
    ASSERT_EQ(PageStreams(*doc), (std::vector<int>{1, 2, 3}));
    std::vector<TdtpPage*> changed;
    doc->OnPageChanged = [&](TdtpDocument*, TdtpPage* page) { changed.push_back(page); };
    doc->InsertPage(1);
    EXPECT_EQ(PageStreams(*doc), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(doc->CurrentPageIndex(), 1);
    EXPECT_TRUE(doc->Modified());
    // The last notices: every page from the new one to the last.
    ASSERT_GE(changed.size(), 3u);
    EXPECT_EQ(std::vector<TdtpPage*>(changed.end() - 3, changed.end()),
              (std::vector<TdtpPage*>{doc->GetPages(1), doc->GetPages(2), doc->GetPages(3)}));
    EXPECT_EQ(SavedAndReloaded(*doc), (std::vector<float>{10, 0, 20, 30}));

    // At the end: appended and current.
    doc->InsertPage(doc->PageCount());
    EXPECT_EQ(doc->PageCount(), 5);
    EXPECT_EQ(doc->CurrentPageIndex(), 4);
}

TEST_F(PageList, InsertOutsideTheListFailsAndChangesNothing)
{
    for (int index : {-1, 2}) {
        EXPECT_EQ(ErrorOf([&] { Doc->InsertPage(index); }), "Cannot insert a page at that position");
        EXPECT_EQ(Doc->PageCount(), 1);
        EXPECT_EQ(Doc->CurrentPageIndex(), 0);
    }
}

TEST_F(PageList, DeletingTheFirstOfThreeSavedPagesKeepsTheOthersContent)
{
    auto doc = LoadThreePages();
    std::vector<TdtpShape*> destroyed;
    doc->OnShapeDestroy = [&](TdtpDocument*, TdtpShape* shape) { destroyed.push_back(shape); };
    TdtpPage* first = doc->GetPages(0);
    TdtpPage* second = doc->GetPages(1);
    doc->DeletePage(0);
    EXPECT_EQ(PageStreams(*doc), (std::vector<int>{1, 2}));
    ASSERT_EQ(doc->PageCount(), 2);
    EXPECT_EQ(destroyed.back(), first);
    // The next page took its place, current and loaded.
    EXPECT_EQ(doc->GetCurrentPage(), second);
    EXPECT_TRUE(second->IsLoaded());
    EXPECT_EQ(second->GetShapeCount(), 1);
    EXPECT_EQ(SavedAndReloaded(*doc), (std::vector<float>{20, 30}));
}

TEST_F(PageList, MovingTheLastPageToTheFront)
{
    auto doc = LoadThreePages();
    doc->MovePage(2, 0);
    // Its streams went at the extraction; the others keep theirs under their new numbers.
    EXPECT_EQ(PageStreams(*doc), (std::vector<int>{2, 3}));
    EXPECT_EQ(doc->CurrentPageIndex(), 0);
    EXPECT_EQ(SavedAndReloaded(*doc), (std::vector<float>{30, 10, 20}));
    EXPECT_EQ(PageStreams(*doc), (std::vector<int>{1, 2, 3}));
    // Moving onto itself does nothing; a target beyond the end is the end.
    doc->MovePage(1, 1);
    doc->MovePage(0, 9);
    EXPECT_EQ(Marks(*doc), (std::vector<float>{10, 20, 30}));
}

TEST_F(PageList, CopyInsertsAfterOrBeforeAndLoadsThePageFirst)
{
    struct Case {
        int index, newIndex;
        std::vector<float> marks;
    };
    const Case cases[] = {
        {0, 0, {10, 10, 20, 30}},  {2, 0, {30, 10, 20, 30}}, {1, 9, {10, 20, 30, 20}},
        {0, -3, {10, 10, 20, 30}}, {2, 2, {10, 20, 30, 30}}, {3, 0, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CopyPage(" << c.index << ", " << c.newIndex << ")");
        Doc = std::make_unique<TdtpDocument>();
        auto doc = LoadThreePages();
        // Pages 2 and 3 are not loaded: the copy reads them first.
        doc->CopyPage(c.index, c.newIndex);
        EXPECT_EQ(Marks(*doc), c.marks);
        EXPECT_EQ(SavedAndReloaded(*doc), c.marks);
    }
}

TEST_F(PageList, PageCount)
{
    for (int count : {-1, 26}) {
        EXPECT_EQ(ErrorOf([&] { Doc->SetPageCount(count); }), "Invalid page count");
        EXPECT_EQ(Doc->PageCount(), 1);
    }
    Doc->SetPageCount(25);
    EXPECT_EQ(Doc->PageCount(), 25);
    EXPECT_EQ(Doc->CurrentPageIndex(), 0);
    Doc->SetPageCount(3);
    EXPECT_EQ(Doc->PageCount(), 3);
    Doc->SetPageCount(0);
    EXPECT_EQ(Doc->PageCount(), 0);
    EXPECT_EQ(Doc->CurrentPageIndex(), -1);
    EXPECT_EQ(Doc->GetCurrentPage(), nullptr);
    Doc->SetPageCount(2);
    EXPECT_EQ(Doc->CurrentPageIndex(), 0);
}

TEST_F(PageList, CurrentPageAfterADelete)
{
    struct Case {
        int current, deleted;
        int newCurrent; // index of the page that becomes current, counted before the delete
    };
    const Case cases[] = {{1, 1, 2}, {2, 2, 1}, {2, 0, 2}, {0, 2, 0}, {1, 0, 1}, {0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << ", deleting " << c.deleted);
        Doc->SetPageCount(3);
        Doc->SetCurrentPageIndex(c.current);
        TdtpPage* expected = Doc->GetPages(c.newCurrent);
        Doc->DeletePage(c.deleted);
        EXPECT_EQ(Doc->GetCurrentPage(), expected);
        EXPECT_EQ(Doc->CurrentPageIndex(), Doc->IndexOfPage(expected));
        Doc->SetPageCount(0);
    }
}

TEST_F(PageList, DeleteRecordsNoUndoExtractKeepsTheShapes)
{
    Doc->SetPageCount(3);
    Page(1).AddShape(MakeRect(10, 10));
    Page(1).AddShape(MakeRect(30, 10));
    const int undoCount = Doc->UndoCount();
    Doc->DeletePage(1);
    EXPECT_EQ(Doc->UndoCount(), undoCount);

    Page(1).AddShape(MakeRect(40, 10));
    std::vector<TdtpShape*> destroyed;
    Doc->OnShapeDestroy = [&](TdtpDocument*, TdtpShape* shape) { destroyed.push_back(shape); };
    std::unique_ptr<TdtpPage> page = Doc->ExtractPage(1);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetShapeCount(), 1);
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(Doc->PageCount(), 1);

    // Out of range: nothing.
    Doc->DeletePage(5);
    Doc->DeletePage(-1);
    EXPECT_EQ(Doc->ExtractPage(1), nullptr);
    EXPECT_EQ(Doc->PageCount(), 1);
}

} // namespace
