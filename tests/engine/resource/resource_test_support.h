#pragma once
// Stand-ins for the resource tests: a document holding a container, and a resource whose decoded
// object is a copy of its bytes, with counters and a memory size the test chooses.
#include "../shape/shape_test_support.h"
#include "engine/resource/dtp_resource.h"
#include "engine/storage/qx_storage.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace restest {

// A stub document with a container.
struct TArchiveDocument {
    TArchiveDocument() { Doc.Storage = &Storage; }
    TArchiveDocument(const TArchiveDocument&) = delete;
    TArchiveDocument& operator=(const TArchiveDocument&) = delete;

    TqxStorage Storage;
    shapetest::TStubDocument Doc;
};

class TRawObject : public TdtpResourceObject {
public:
    explicit TRawObject(QByteArray data) : Data(std::move(data)) {}
    QByteArray Data;
};

class TRawResource : public TdtpResource {
public:
    static QString StaticClassName() { return QStringLiteral("TTestRawResource"); }
    QString ClassName() const override { return StaticClassName(); }

    // The decoded bytes (decoding as needed); empty for an empty resource.
    QByteArray Data()
    {
        TResourceAccess access(*this);
        auto* object = dynamic_cast<TRawObject*>(GetObject());
        return object ? object->Data : QByteArray();
    }
    void SetData(const QByteArray& data) { SetObject(std::make_unique<TRawObject>(data)); }

    int Decodes = 0;
    int Encodes = 0;
    // Memory the decoded object claims (-1: the byte count, as the base class says).
    std::int64_t DecodedSize = -1;

protected:
    void DecodeData(std::unique_ptr<TdtpResourceObject>& object) override
    {
        ++Decodes;
        object = std::make_unique<TRawObject>(Bytes().ReadAll(kMaxResourceBytes));
    }
    void EncodeData(const TdtpResourceObject& object) override
    {
        ++Encodes;
        Bytes().Write(dynamic_cast<const TRawObject&>(object).Data);
    }
    std::int64_t GetDecodedSize() override
    {
        return DecodedSize >= 0 && DecodedObject() ? DecodedSize : TdtpResource::GetDecodedSize();
    }
};

} // namespace restest
