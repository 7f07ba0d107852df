#pragma once
// Shared by the document tests: a message service that records, a document fixture with the test
// shape classes registered, and helpers to build and inspect projects.
#include "engine/document/dtp_document.h"
#include "engine/effects/dtp_effect.h"
#include "engine/page/dtp_page.h"
#include "engine/raster/raster_formats.h"
#include "engine/resource/dtp_resource.h"
#include "engine/storage/qx_storage.h"
#include "platform/stream.h"
#include "tests/engine/shape/shape_test_support.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace doctest {

class TRecordingMessages : public IdtpMessageService {
public:
    void ShowMessage(const QString& text) override { Messages.push_back(text); }
    std::vector<QString> Messages;
};

inline void RegisterClasses()
{
    shapetest::RegisterTestClasses();
    RegisterEffectClasses();
    RegisterResourceClasses();
    RegisterRasterFormats();
}

// A test rectangle at (left, top), 20 x 10 mm, in the colour given.
inline std::unique_ptr<shapetest::TRectShape> MakeRect(float left, float top, TColor32 color = 0xFF0000FFu)
{
    auto shape = std::make_unique<shapetest::TRectShape>();
    shape->SetDocBounds(left, top, 20, 10);
    shape->Color = color;
    return shape;
}

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterClasses();
        Doc = std::make_unique<TdtpDocument>();
        Messages = std::make_shared<TRecordingMessages>();
        Doc->SetMessageService(Messages);
    }

    TdtpPage& Page(int index = 0) { return *Doc->GetPages(index); }

    // The saved project as bytes.
    QByteArray Save(TdtpDocument& doc)
    {
        plat::MemoryStream stream;
        doc.SaveToStream(stream);
        return stream.Data();
    }
    QByteArray Save() { return Save(*Doc); }

    std::unique_ptr<TdtpDocument> Load(const QByteArray& bytes)
    {
        auto doc = std::make_unique<TdtpDocument>();
        doc->SetMessageService(Messages);
        plat::MemoryStream stream(bytes);
        doc->LoadFromStream(stream);
        return doc;
    }

    // The stream names of a saved project, in container order.
    static QStringList StreamNames(const QByteArray& bytes)
    {
        TqxStorage storage;
        plat::MemoryStream stream(bytes);
        storage.LoadFromStream(stream);
        QStringList names;
        for (const TqxIndexItem& item : storage.Items())
            names << item.Name;
        return names;
    }

    static QByteArray StreamBytes(const QByteArray& project, const QString& name)
    {
        TqxStorage storage;
        plat::MemoryStream stream(project);
        storage.LoadFromStream(stream);
        plat::MemoryStream out;
        storage.ReadStream(name, out);
        return out.Data();
    }

    // A project made of the given streams.
    static QByteArray MakeProject(const std::vector<std::pair<QString, QByteArray>>& streams)
    {
        TqxStorage storage;
        for (const auto& [name, bytes] : streams) {
            plat::MemoryStream s(bytes);
            storage.WriteStream(name, s);
        }
        plat::MemoryStream out;
        storage.SaveToStream(out);
        return out.Data();
    }

    std::unique_ptr<TdtpDocument> Doc;
    std::shared_ptr<TRecordingMessages> Messages;
};

} // namespace doctest
