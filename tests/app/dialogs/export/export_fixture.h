#pragma once
// A main document for export tests: one 127 x 127 mm page, white, at 300 dpi, with a red square in the
// middle (31.75 to 95.25 mm: a quarter of the page from each edge).
#include "app/dialogs/export/export_job.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "engine/raster/raster_save_settings.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "tests/app/support/app_test_support.h"

#include <QTemporaryDir>

namespace exporttest {

class ExportFixture : public apptest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        ExportJob() = TExportJob();
        ClearJpegQuality();
        Document.SetRenderDPI(300);
        Document.SetDefaultPageSize(127, 127);
        auto square = std::make_unique<TdtpRectangleShape>();
        square->SetDocBounds(31.75f, 31.75f, 63.5f, 63.5f);
        square->SetFillColor(0x0000FF); // red as a Windows colour
        square->SetFillAlpha(255);
        square->SetUseFill(true);
        square->SetUseOutline(false);
        Page().AddShape(std::move(square));
        Main.Document = &Document;
        svc::SetMainWindow(&Main);
    }
    void TearDown() override
    {
        ClearJpegQuality();
        ExportJob() = TExportJob();
        ServicesTest::TearDown();
    }

    TdtpPage& Page() { return *Document.GetCurrentPage(); }

    // Fills the job for a file in the temporary folder.
    void Job(const QString& name, const QString& format, float width, float height)
    {
        TExportJob& job = ExportJob();
        job.ExportFolder = Dir.path();
        job.ExportFileName = name;
        job.ExportFormat = format;
        job.ExportWidth = width;
        job.ExportHeight = height;
    }

    QTemporaryDir Dir;
    TdtpDocument Document;
    apptest::TMainWindowDouble Main;
};

} // namespace exporttest
