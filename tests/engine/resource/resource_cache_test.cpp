#include "engine/resource/dtp_resource.h"
#include "engine/resource/dtp_resource_cache.h"
#include "platform/exception.h"
#include "resource_test_support.h"

#include <QThread>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace restest;

namespace {

TEST(ResourceAccess, CountsNestAndAnExtraEndRaises)
{
    TRawResource resource;
    EXPECT_EQ(resource.AccessCount(), 0);
    {
        TResourceAccess outer(resource);
        resource.BeginAccess(); // re-entrant on this thread
        EXPECT_EQ(resource.AccessCount(), 2);
        resource.EndAccess();
        EXPECT_EQ(resource.AccessCount(), 1);
    }
    EXPECT_EQ(resource.AccessCount(), 0);
    try {
        resource.EndAccess();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Access count mismatch"));
    }
    EXPECT_EQ(resource.AccessCount(), 0);
    // The lock was not left by the refused call: another thread can still take it.
    std::thread other([] { TResourceLockGuard guard(ResourceLock()); });
    other.join();
}

TEST(ResourceAccess, BaseClassCannotDecodeOrEncode)
{
    TdtpResource resource;
    resource.Bytes().Write(QByteArray("x"));
    try {
        resource.GetObject();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No method for object loading defined"));
    }
    resource.SetObject(std::make_unique<TRawObject>("y"));
    TXmlDocument xml;
    try {
        resource.SaveToXmlNode(xml.CreateRoot("Image"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No method for object storing defined"));
    }
}

TEST(ResourceAccess, HandlersReplaceDecodingAndEncoding)
{
    TdtpResource resource;
    resource.OnDecode = [](TdtpResource* sender, std::unique_ptr<TdtpResourceObject>& object) {
        object = std::make_unique<TRawObject>(sender->Bytes().ReadAll(100).toUpper());
    };
    resource.OnEncode = [](TdtpResource* sender, const TdtpResourceObject& object) {
        sender->Bytes().Write(dynamic_cast<const TRawObject&>(object).Data.toLower());
    };
    resource.SetObject(std::make_unique<TRawObject>("MiXeD"));
    resource.Unload(); // Embedded: encoded, the object freed
    EXPECT_EQ(resource.GetCacheState(), csEncoded);
    EXPECT_EQ(resource.Bytes().ToByteArray(), QByteArray("mixed"));
    TResourceAccess access(resource);
    EXPECT_EQ(dynamic_cast<TRawObject*>(resource.GetObject())->Data, QByteArray("MIXED"));
}

// A cache with a clock the test moves.
class ResourceCache : public ::testing::Test {
protected:
    // Resources with data and a decoded object, created in order: the last is the most recent.
    void Make(int count, std::int64_t decodedSize = -1)
    {
        for (int i = 0; i < count; ++i) {
            auto resource = std::make_unique<TRawResource>();
            resource->SetData(QByteArray(16, char('a' + i)));
            resource->GetObject();
            resource->DecodedSize = decodedSize;
            FResources.push_back(std::move(resource));
        }
    }
    // Uses every resource once, oldest first, so that the last one ends most recent.
    void UseAll()
    {
        for (auto& r : FResources)
            r->GetObject();
    }
    std::vector<TdtpCacheState> States()
    {
        std::vector<TdtpCacheState> states;
        for (auto& r : FResources)
            states.push_back(r->GetCacheState());
        return states;
    }

    std::atomic<std::int64_t> FNow{0};
    TdtpResourceThread FCache{[this] { return FNow.load(); }};
    std::vector<std::unique_ptr<TRawResource>> FResources;
};

TEST_F(ResourceCache, ListsResourcesMostRecentFirst)
{
    Make(3);
    EXPECT_EQ(FCache.Listed(),
              (std::vector<TdtpResource*>{FResources[2].get(), FResources[1].get(), FResources[0].get()}));
    const int touches = FCache.TouchCount();
    FResources[2]->GetObject(); // already in front: not counted
    EXPECT_EQ(FCache.TouchCount(), touches);
    FResources[0]->GetObject();
    EXPECT_EQ(FCache.TouchCount(), touches + 1);
    EXPECT_EQ(FCache.Listed().front(), FResources[0].get());
    FResources.erase(FResources.begin());
    EXPECT_EQ(FCache.Listed().size(), 2u);
}

TEST_F(ResourceCache, TrimsOnlyAfterTwoSecondsAndMoreThanTwentyTouches)
{
    Make(12);
    UseAll();
    UseAll(); // 24 touches
    ASSERT_GT(FCache.TouchCount(), TdtpResourceThread::kTouchThreshold);
    FNow = 2000;
    EXPECT_FALSE(FCache.Step()); // not more than 2 s
    FNow = 2001;
    EXPECT_TRUE(FCache.Step());
    EXPECT_EQ(FCache.TouchCount(), 0);
    // The two least recently used lose their decoded objects (Embedded keeps its bytes).
    std::vector<TdtpCacheState> expected(12, csDecoded);
    expected[0] = expected[1] = csEncoded;
    EXPECT_EQ(States(), expected);

    // Too few touches since: no trim, however long it waits.
    FResources[0]->GetObject();
    FNow = 10000;
    EXPECT_FALSE(FCache.Step());
    EXPECT_EQ(FResources[1]->GetCacheState(), csEncoded);
    // And the unloaded one decodes again on its next use.
    const int decodes = FResources[1]->Decodes;
    EXPECT_EQ(FResources[1]->Data(), QByteArray(16, 'b'));
    EXPECT_EQ(FResources[1]->Decodes, decodes + 1);
}

TEST_F(ResourceCache, KeepsTenMostRecentWithinTheMemoryBudget)
{
    struct Case {
        int Count;
        std::int64_t DecodedSize;
        int Kept; // the most recent ones keep their decoded objects
    };
    const Case cases[] = {{10, -1, 10},            // ten or fewer: nothing happens
                          {11, -1, 10},            // small ones: ten stay
                          {11, 40 << 20, 3},       // 0, 40, 80 MiB before each: the fourth finds 120 MiB
                          {12, 104857600 - 16, 2}, // the second sees exactly 100 MiB, which is not over
                          {11, std::int64_t(1) << 40, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Count);
        FResources.clear();
        Make(c.Count, c.DecodedSize);
        FCache.Trim();
        for (int i = 0; i < c.Count; ++i)
            EXPECT_EQ(FResources[std::size_t(i)]->GetCacheState(),
                      i >= c.Count - c.Kept ? csDecoded : csEncoded)
                << i;
    }
}

TEST_F(ResourceCache, ResourcesInUseAreNeverUnloaded)
{
    Make(12);
    FResources[0]->BeginAccess();
    FCache.Trim();
    EXPECT_EQ(FResources[0]->GetCacheState(), csDecoded);
    EXPECT_EQ(FResources[1]->GetCacheState(), csEncoded);
    FResources[0]->EndAccess();
    FCache.Trim();
    EXPECT_EQ(FResources[0]->GetCacheState(), csEncoded);
}

TEST_F(ResourceCache, ArchiveResourcesUnloadCompletelyAndComeBackFromTheContainer)
{
    TArchiveDocument doc;
    Make(11);
    TRawResource& oldest = *FResources[0];
    oldest.SetDocument(&doc.Doc);
    oldest.ChangeExtension(QStringLiteral(".raw"));
    oldest.SetStorage(smArchive);
    UseAll();
    TrimResources();
    EXPECT_EQ(oldest.GetCacheState(), csEmpty);
    EXPECT_EQ(oldest.MemorySize(), 0);
    EXPECT_EQ(oldest.Data(), QByteArray(16, 'a'));
}

TEST_F(ResourceCache, OneCacheAtATime)
{
    EXPECT_EQ(TdtpResourceThread::Current(), &FCache);
    EXPECT_THROW(TdtpResourceThread second, Exception);
}

TEST_F(ResourceCache, ThreadTrimsOnItsOwnAndStops)
{
    Make(12);
    UseAll();
    UseAll();
    FCache.Start();
    EXPECT_TRUE(FCache.Running());
    FCache.Start(); // nothing when running
    FNow = 5000;
    // Wait for the thread's trim (it looks every 10 ms), which resets the touch count; the bound only
    // keeps a broken build from hanging. The resources are not looked at meanwhile: an access would
    // make the trim skip them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (FCache.TouchCount() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(FResources[0]->GetCacheState(), csEncoded);
    EXPECT_EQ(FResources[11]->GetCacheState(), csDecoded);
    FCache.Stop();
    EXPECT_FALSE(FCache.Running());
    FCache.Stop();
    FCache.Start(); // and again; the destructor stops it
    EXPECT_TRUE(FCache.Running());
}

// The thread trims while this thread keeps reading and replacing data: every read sees whole data.
TEST_F(ResourceCache, TrimsRacingWithUseKeepTheData)
{
    Make(16);
    FCache.Start();
    for (int round = 0; round < 400; ++round) {
        const std::size_t i = std::size_t(round * 7 % 16);
        TRawResource& resource = *FResources[i];
        if (round % 5 == 0)
            resource.SetData(QByteArray(16 + round % 3, char('a' + i)));
        const QByteArray data = resource.Data();
        ASSERT_GE(data.size(), 16);
        ASSERT_EQ(data, QByteArray(data.size(), char('a' + i)));
        if (round % 40 == 0) {
            FNow += 3000;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    }
    FCache.Stop();
    int decodes = 0; // only unloaded resources decode: the thread did trim
    for (auto& r : FResources)
        decodes += r->Decodes;
    EXPECT_GT(decodes, 0);
}

TEST(ResourceCacheLifetime, ResourcesOutliveTheCacheAndMayExistWithoutOne)
{
    auto resource = std::make_unique<TRawResource>();
    {
        TdtpResourceThread cache;
        auto listed = std::make_unique<TRawResource>();
        EXPECT_EQ(cache.Listed().size(), 1u); // the earlier one is not listed
        resource = std::move(listed);
    }
    EXPECT_EQ(TdtpResourceThread::Current(), nullptr);
    resource->SetData("x");
    EXPECT_EQ(resource->Data(), QByteArray("x"));
    TrimResources(); // nothing without a cache
    LockResources();
    UnlockResources();
}

} // namespace
