#pragma once
// Hand-made metafiles for the tests: records written word by word, headers computed.
#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace mftest {

inline void Put32(QByteArray& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char(v >> (8 * i) & 0xFF));
}
inline void Put16(QByteArray& b, std::uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
// Two 16-bit values in one word: the low one first.
constexpr std::uint32_t Pair(int lo, int hi)
{
    return std::uint32_t(std::uint16_t(lo)) | std::uint32_t(std::uint16_t(hi)) << 16;
}

enum : std::uint32_t {
    kEmrPolygon = 3,
    kEmrSetBkMode = 18,
    kEmrSelectObject = 37,
    kEmrCreatePen = 38,
    kEmrCreateBrushIndirect = 39,
    kEmrDeleteObject = 40,
    kEmrEllipse = 42,
    kEmrRectangle = 43,
    kEmrPolygon16 = 86,
    kEmrEof = 14,
};

// An enhanced metafile: records of 32-bit words after a header whose frame (0.01 mm, inclusive)
// and reference device the test chooses.
class EmfBuilder {
public:
    void Record(std::uint32_t type, std::initializer_list<std::uint32_t> words)
    {
        Put32(FBody, type);
        Put32(FBody, std::uint32_t(8 + 4 * words.size()));
        for (std::uint32_t w : words)
            Put32(FBody, w);
        ++FRecords;
    }
    // A record whose size field says sizeField but that holds only the given words.
    void RawRecord(std::uint32_t type, std::uint32_t sizeField, std::initializer_list<std::uint32_t> words)
    {
        Put32(FBody, type);
        Put32(FBody, sizeField);
        for (std::uint32_t w : words)
            Put32(FBody, w);
        ++FRecords;
    }
    QByteArray Finish(std::int32_t frameRight, std::int32_t frameBottom, int handles,
                      std::int32_t devW = 1000, std::int32_t devH = 1000, std::int32_t mmW = 250,
                      std::int32_t mmH = 250)
    {
        Record(kEmrEof, {0, 16, 20});
        QByteArray out;
        Put32(out, 1);
        Put32(out, 108);
        for (std::int32_t v : {0, 0, 99, 99, 0, 0, frameRight, frameBottom})
            Put32(out, std::uint32_t(v));
        Put32(out, 0x464D4520);
        Put32(out, 0x10000);
        Put32(out, std::uint32_t(108 + FBody.size()));
        Put32(out, std::uint32_t(FRecords + 1));
        Put16(out, std::uint16_t(handles));
        Put16(out, 0);
        for (int i = 0; i < 3; ++i)
            Put32(out, 0);
        for (std::int32_t v : {devW, devH, mmW, mmH, 0, 0, 0, mmW * 1000, mmH * 1000})
            Put32(out, std::uint32_t(v));
        return out + FBody;
    }

private:
    QByteArray FBody;
    int FRecords = 0;
};

// The test picture, 100 x 100 pixels: a red square with a blue edge (10..50), a green triangle
// (60..90, 10..40), a black cross-hatched ellipse (10..50, 60..90) on a transparent background, and
// a green square (60..90, 60..90) drawn with 16-bit points.
inline QByteArray ClipArtEmf()
{
    EmfBuilder b;
    b.Record(kEmrSetBkMode, {1}); // transparent
    b.Record(kEmrCreateBrushIndirect, {1, 0, 0x0000FF, 0});
    b.Record(kEmrSelectObject, {1});
    b.Record(kEmrCreatePen, {2, 0, 3, 0, 0xFF0000}); // blue, 3 units wide
    b.Record(kEmrSelectObject, {2});
    b.Record(kEmrRectangle, {10, 10, 50, 50});
    b.Record(kEmrCreateBrushIndirect, {3, 0, 0x00FF00, 0});
    b.Record(kEmrSelectObject, {3});
    b.Record(kEmrCreatePen, {4, 5, 0, 0, 0}); // no pen
    b.Record(kEmrSelectObject, {4});
    b.Record(kEmrPolygon, {0, 0, 0, 0, 3, 60, 10, 90, 10, 75, 40});
    b.Record(kEmrCreateBrushIndirect, {5, 2, 0x000000, 4}); // black cross hatch
    b.Record(kEmrSelectObject, {5});
    b.Record(kEmrEllipse, {10, 60, 50, 90});
    b.Record(kEmrSelectObject, {3});
    b.Record(kEmrPolygon16, {0, 0, 0, 0, 4, Pair(60, 60), Pair(90, 60), Pair(90, 90), Pair(60, 90)});
    b.Record(kEmrDeleteObject, {5});
    // 100 pixels of 0.25 mm: 2500 hundredths, the last one included.
    return b.Finish(2499, 2499, 6);
}

// A placeable Windows metafile of 100 x 100 pixels (bounding box 0..100 at 96 units per inch): a red
// rectangle with a blue edge (10..50) and a green polygon (60..90).
inline QByteArray ClipArtWmf()
{
    std::vector<std::vector<std::uint16_t>> records = {
        {0x02FC, 0, 0x00FF, 0x0000, 0},              // brush: solid red -> slot 0
        {0x012D, 0},                                 // select 0
        {0x02FA, 0, 3, 0, 0x0000, 0x00FF},           // pen: solid blue, 3 wide -> slot 1
        {0x012D, 1},                                 // select 1
        {0x041B, 50, 50, 10, 10},                    // rectangle: bottom, right, top, left
        {0x02FC, 0, 0xFF00, 0x0000, 0},              // brush: solid green -> slot 2
        {0x012D, 2},                                 // select 2
        {0x01F0, 1},                                 // delete the pen (still selected)
        {0x0324, 4, 60, 60, 90, 60, 90, 90, 60, 90}, // polygon
        {0x0000},                                    // end
    };
    QByteArray body;
    std::uint32_t largest = 0;
    for (const auto& r : records) {
        Put32(body, std::uint32_t(2 + r.size()));
        largest = std::max(largest, std::uint32_t(2 + r.size()));
        for (std::uint16_t w : r)
            Put16(body, w);
    }
    QByteArray out;
    Put32(out, 0x9AC6CDD7);
    Put16(out, 0);
    for (int v : {0, 0, 100, 100})
        Put16(out, std::uint16_t(v));
    Put16(out, 96);
    Put32(out, 0);
    std::uint16_t sum = 0;
    for (int i = 0; i + 1 < out.size(); i += 2)
        sum ^= std::uint16_t(std::uint8_t(out[i]) | std::uint8_t(out[i + 1]) << 8);
    Put16(out, sum);
    Put16(out, 1);
    Put16(out, 9);
    Put16(out, 0x300);
    Put32(out, std::uint32_t(9 + body.size() / 2));
    Put16(out, 3); // objects
    Put32(out, largest);
    Put16(out, 0);
    return out + body;
}

} // namespace mftest
