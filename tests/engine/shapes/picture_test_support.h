#pragma once
// A fixture for the picture shapes: the classes registered once and a folder for picture files.
#include "engine/raster/raster_formats.h"
#include "engine/resource/dtp_resource.h"
#include "tests/engine/shape/shape_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace picturetest {

// A temporary folder for picture files.
class TPictureFolder {
public:
    // A file of those bytes in the folder.
    QString File(const QString& name, const QByteArray& bytes)
    {
        const QString path = FDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    bool FolderValid() const { return FDir.isValid(); }

private:
    QTemporaryDir FDir;
};

class PictureShapeTest : public ::testing::Test, public TPictureFolder {
protected:
    static void SetUpTestSuite()
    {
        shapetest::RegisterTestClasses();
        RegisterResourceClasses();
        RegisterRasterFormats();
    }
    void SetUp() override { ASSERT_TRUE(FolderValid()); }
};

} // namespace picturetest
