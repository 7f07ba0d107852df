/*
 * Checks that a block of bytes stored as a compressed XML node comes back unchanged, and that a
 * node whose sizes contradict its buffer is refused. The first test goes through WriteBufferNode
 * and ReadBufferNode with short, compressible and random data. The second takes the sizes and
 * packed bytes of one good node, alters one of them per case and builds the node by hand, so that
 * only the reader judges it.
 */
#include "engine/resource/dtp_buffer_node.h"
#include "engine/resource/dtp_resource.h"
#include "platform/base64.h"
#include "platform/exception.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Runs of 64 equal bytes compress well. The value wraps after 256 runs, so byte 64 is 1 and byte
// 16384 is 0 again.
QByteArray Smooth(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i / 64) & 0xFF);
    return bytes;
}

QByteArray Noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run; random data leaves a compressor almost
    // nothing to shorten.
    QRandomGenerator random(7);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

TEST(BufferNode, ReadsBackWhatWasWritten)
{
    for (const QByteArray& data : {QByteArray("x"), QByteArray("0123456789"), Smooth(100000), Noise(4099)}) {
        TXmlDocument xml;
        TXmlNode root = xml.CreateRoot("Page");
        WriteBufferNode(root, QStringLiteral("BackgroundImage"), data);
        const TXmlNode node = root.NodeByName("BackgroundImage");
        EXPECT_EQ(node.ReadInt64("SourceSize"), data.size());
        EXPECT_EQ(node.ReadBinary("Buffer").size(), node.ReadInt64("CompressedSize"));
        EXPECT_EQ(ReadBufferNode(root, QStringLiteral("BackgroundImage")), data);
    }
    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot("Page");
    // Empty data writes no node at all, and reading an absent node gives empty data, so the two
    // agree.
    WriteBufferNode(root, QStringLiteral("Empty"), {});
    EXPECT_TRUE(root.NodeByName("Empty").IsNull());
    EXPECT_TRUE(ReadBufferNode(root, QStringLiteral("Empty")).isEmpty());
}

// Every size a damaged node may declare is checked before anything is allocated or decoded.
TEST(BufferNode, RefusesSizesThatDoNotMatchTheBuffer)
{
    const QByteArray data = Smooth(5000);
    TXmlDocument source;
    WriteBufferNode(source.CreateRoot("Page"), QStringLiteral("Bgr"), data);
    const TXmlNode good = source.Root().NodeByName("Bgr");
    const std::int64_t n = good.ReadInt64("SourceSize"), m = good.ReadInt64("CompressedSize");
    const QByteArray packed = good.ReadBinary("Buffer");

    struct Case {
        const char* Name;
        std::int64_t SourceSize;
        std::int64_t CompressedSize;
        QByteArray Buffer;
        bool Empty; // reads as nothing rather than failing
    };
    // A zero in either size means no data, even with a full buffer. With n = 5000, declaring 5001
    // or 4999 must both fail, so the unpacked length has to match exactly. The scrambled buffer
    // has the right length, so only decoding can expose it.
    const Case cases[] = {
        {"source_zero", 0, m, packed, true},
        {"compressed_zero", n, 0, packed, true},
        {"source_larger", n + 1, m, packed, false},
        {"source_smaller", n - 1, m, packed, false},
        {"source_negative", -5, m, packed, false},
        {"source_beyond_cap", kMaxResourceBytes + 1, m, packed, false},
        {"compressed_beyond_buffer", n, m + 1, packed, false},
        {"compressed_truncates", n, m - 3, packed, false},
        {"compressed_negative", n, -1, packed, false},
        {"compressed_huge", n, std::int64_t(1) << 40, packed, false},
        {"buffer_scrambled", n, m, Noise(m), false},
        {"buffer_missing", n, m, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TXmlDocument xml;
        TXmlNode node = xml.CreateRoot("Page").NodeNew("Bgr");
        node.WriteInt64("SourceSize", c.SourceSize);
        node.WriteInt64("CompressedSize", c.CompressedSize);
        node.WriteBinary("Buffer", c.Buffer);
        if (c.Empty) {
            EXPECT_TRUE(ReadBufferNode(xml.Root(), QStringLiteral("Bgr")).isEmpty());
            continue;
        }
        try {
            ReadBufferNode(xml.Root(), QStringLiteral("Bgr"));
            // ADD_FAILURE records the miss and lets the remaining cases run, where FAIL would
            // leave the test.
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QLatin1String("Compressed buffer \"Bgr\" is damaged")))
                << e.what();
        }
    }
}

} // namespace
