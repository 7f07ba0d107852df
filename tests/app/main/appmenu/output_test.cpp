// The PDF, word-processor and mail output of the current page: the files on the desktop, what is
// opened or mailed, the document read back, and an export that wrote nothing.
#include "app/dialogs/export/export_job.h"
#include "app/dialogs/frm_pro.h"
#include "app/main/commands/odt_writer.h"
#include "app/main/commands/output_commands.h"
#include "tests/app/main/support/main_test_support.h"
#include "tests/app/support/desktop_doubles.h"

#include <QApplication>
#include <QStandardPaths>
#include <pugixml.hpp>
#include <zip.h>

namespace {

// The entries of an archive read back: names in order, compression methods and bytes.
struct TZipEntry {
    QString Name;
    // Starts at -1 because 0 is the value of ZIP_CM_STORE, and an entry never filled in would pass
    // for a stored one.
    int Method = -1;
    QByteArray Bytes;
};

// An archive that cannot be opened gives an empty list, which the caller's check of the entry
// count then reports.
std::vector<TZipEntry> ReadZip(const QString& path)
{
    std::vector<TZipEntry> entries;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        // The name in stat belongs to the archive, so it is copied before zip_close.
        TZipEntry entry{QString::fromUtf8(stat.name), int(stat.comp_method), {}};
        // An entry that cannot be opened is still listed, with no bytes, so the order and number
        // of entries stay true.
        if (zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0)) {
            // The size in stat is that of the unpacked data, which is also what zip_fread
            // delivers.
            entry.Bytes.resize(qsizetype(stat.size));
            zip_fread(file, entry.Bytes.data(), stat.size);
            zip_fclose(file);
        }
        entries.push_back(entry);
    }
    zip_close(archive);
    return entries;
}

// Calls the output commands directly, with doubles in place of the desktop's programs. The files,
// though, are really written to the desktop folder, which is removed around each test.
class OutputTest : public maintest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        QDir(Desktop).removeRecursively();
        // The normal case for all tests: both tools are found, and the query for a default
        // application names one, with the line end a command prints. Tests that need a failure
        // change these values.
        Doubles.Processes->Installed = {"xdg-email", "xdg-mime"};
        Doubles.Processes->Output["xdg-mime"] = "office-writer.desktop\n";
        // Built last because it takes the window that the base has just set up.
        Output = std::make_unique<TOutputCommands>(*Form);
    }
    void TearDown() override
    {
        QDir(Desktop).removeRecursively();
        // Released before the base takes the window down, since the commands were built on it.
        Output.reset();
        MainWindowTest::TearDown();
    }
    QStringList DesktopFiles() const { return QDir(Desktop).entryList(QDir::Files, QDir::Name); }
    // Looks for a visible window of that type, so one that exists but is hidden does not count.
    static bool PleaseWaitShown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Tfrmpro*>(w) && w->isVisible())
                return true;
        return false;
    }

    QString Desktop;
    apptest::TDesktopDoubles Doubles;
    std::unique_ptr<TOutputCommands> Output;
};

TEST_F(OutputTest, APdfOnTheDesktopOpensInTheViewer)
{
    // A file already on the desktop is replaced only after Yes.
    const struct {
        // The desktop is not cleared between the rows, so the two names listed at the end come
        // from all three. An empty title falls back to Untitled.
        const char* Title;
        const char* File;
        bool Replace;
    } cases[] = {{"", "Untitled.pdf", false}, {"Logo1", "Logo1.pdf", false}, {"Logo1", "Logo1.pdf", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        svc::AppState().ProjectFileTitle = QString::fromLatin1(c.Title);
        Doubles.Opener->Opened.clear();
        const QString path = Desktop + "/" + c.File;
        if (c.Replace) {
            apptest::WriteFile(path, "mine");
            // After No the file must keep its bytes and nothing may open. No is also the default
            // button, so a hasty Enter does not replace the file.
            Messages->Answers = {svc::mrNo};
            Output->ExportPdf();
            EXPECT_EQ(apptest::ReadFile(path), QByteArray("mine")) << "replaced without asking";
            EXPECT_TRUE(Doubles.Opener->Opened.isEmpty());
            ASSERT_EQ(Messages->Boxes.size(), 1u);
            EXPECT_EQ(Messages->Boxes[0].Buttons, svc::TMsgButtons::YesNoDefaultNo);
            // Cleared here, so the single box counted after the loop is the question answered with
            // Yes.
            Messages->Boxes.clear();
            Messages->Answers = {svc::mrYes};
        }
        // The width checked below follows from the page: 127 mm is 5 inches, and 5 x 300 dots make
        // 1500.
        Output->ExportPdf();
        EXPECT_EQ(apptest::ReadFile(path).left(5), QByteArray("%PDF-"));
        EXPECT_EQ(Doubles.Opener->Opened, QStringList({path}));
        // The page at the render resolution: 127 mm at 300 dpi.
        EXPECT_FLOAT_EQ(ExportJob().ExportWidth, 1500);
        EXPECT_FALSE(PleaseWaitShown());
    }
    EXPECT_EQ(DesktopFiles(), QStringList({"Logo1.pdf", "Untitled.pdf"})) << "never the hidden \".pdf\"";
    EXPECT_EQ(Messages->Boxes.size(), 1u) << "no box but the question before the replacement";
}

TEST_F(OutputTest, AFailedExportOpensPlacesAndMailsNothing)
{
    // A folder where the file should go: nothing can be written there.
    for (const char* name : {"Untitled.pdf", "Untitled.jpeg"})
        ASSERT_TRUE(QDir().mkpath(Desktop + "/" + name));
    // Mail and document both need the JPEG first, so both fail on that file and their message
    // names it, not the document.
    const struct {
        const char* What;
        std::function<void(TOutputCommands&)> Run;
        const char* File;
    } cases[] = {
        {"PDF", [](TOutputCommands& o) { o.ExportPdf(); }, "Untitled.pdf"},
        {"mail", [](TOutputCommands& o) { o.ExportToWordDocument(TSendMode::Mail); }, "Untitled.jpeg"},
        {"document", [](TOutputCommands& o) { o.ExportToWordDocument(TSendMode::Document); },
         "Untitled.jpeg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Messages->Boxes.clear();
        c.Run(*Output);
        ASSERT_EQ(Messages->Boxes.size(), 1u);
        EXPECT_EQ(Messages->Boxes[0].Kind, svc::TMsgKind::Error);
        EXPECT_EQ(Messages->Boxes[0].Text,
                  QStringLiteral("The design could not be exported to ") + Desktop + "/" + c.File);
        // A failure must end the command: one error box, nothing opened, no program run and the
        // wait window gone.
        EXPECT_TRUE(Doubles.Opener->Opened.isEmpty());
        EXPECT_TRUE(Doubles.Processes->Runs.empty());
        EXPECT_FALSE(PleaseWaitShown());
    }
    // The folders made above are not counted, as the list holds files alone.
    EXPECT_TRUE(DesktopFiles().isEmpty());
}

TEST_F(OutputTest, TheDocumentHoldsThePictureInItsFrame)
{
    // The user's own file of the name stays as it is.
    apptest::WriteFile(Desktop + "/Untitled.odt", "mine");
    // Unlike the PDF, a document whose name is taken asks nothing and goes to the next free name,
    // here with (1) added.
    Output->ExportToWordDocument(TSendMode::Document);
    EXPECT_EQ(apptest::ReadFile(Desktop + "/Untitled.odt"), QByteArray("mine"));
    const QString path = Desktop + "/Untitled (1).odt";
    EXPECT_EQ(Doubles.Opener->Opened, QStringList({path}));
    EXPECT_TRUE(Messages->Boxes.empty());

    const std::vector<TZipEntry> entries = ReadZip(path);
    // An ASSERT, because the entries are read by index from here on.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Name, QStringLiteral("mimetype"));
    // OpenDocument wants this entry first and uncompressed, so that the type can be read from the
    // start of the file without unpacking it.
    EXPECT_EQ(entries[0].Method, ZIP_CM_STORE);
    EXPECT_EQ(entries[0].Bytes, QByteArray("application/vnd.oasis.opendocument.text"));
    EXPECT_EQ(entries[1].Name, QStringLiteral("META-INF/manifest.xml"));
    EXPECT_EQ(entries[2].Name, QStringLiteral("content.xml"));
    EXPECT_EQ(entries[3].Name, QStringLiteral("Pictures/picture.jpeg"));
    EXPECT_EQ(entries[3].Bytes, apptest::ReadFile(Desktop + "/Untitled.jpeg")) << "embedded, not linked";

    pugi::xml_document content;
    ASSERT_TRUE(content.load_buffer(entries[2].Bytes.constData(), size_t(entries[2].Bytes.size())));
    // pugixml does not resolve namespaces: the prefix is matched as part of the name, so the
    // writer has to use exactly these.
    const pugi::xml_node frame = content.select_node("//draw:frame").node();
    ASSERT_TRUE(frame);
    // The values are compared as text, so 20.0pt would fail though it means the same length.
    const std::pair<const char*, const char*> attributes[] = {
        {"svg:x", "20pt"}, {"svg:y", "20pt"}, {"svg:width", "300pt"}, {"svg:height", "300pt"}};
    for (const auto& [name, value] : attributes)
        EXPECT_STREQ(frame.attribute(name).value(), value) << name;
    // The link is relative to the archive and must equal the name of the fourth entry, or the
    // frame would stay empty.
    EXPECT_STREQ(frame.child("draw:image").attribute("xlink:href").value(), "Pictures/picture.jpeg");
    pugi::xml_document manifest;
    ASSERT_TRUE(manifest.load_buffer(entries[1].Bytes.constData(), size_t(entries[1].Bytes.size())));
    EXPECT_TRUE(manifest.select_node("//manifest:file-entry[@manifest:full-path='Pictures/picture.jpeg']"));
}

TEST_F(OutputTest, NoWordProcessorIsSaid)
{
    // Both cases give the same message but stop at different points. Without a default application
    // nothing is written; when opening fails, the document has already been saved and stays. The
    // first row lets opening succeed, so only the blank answer can cause its message.
    const struct {
        const char* What;
        QByteArray Answer;
        bool Opens;
        bool Written;
    } cases[] = {
        {"no default application", "\n", true, false},
        {"the application does not open", "office-writer.desktop\n", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Removes the document of the row before, so the existence check sees this round alone.
        // The export has to create the folder again.
        QDir(Desktop).removeRecursively();
        Messages->Boxes.clear();
        Doubles.Processes->Output["xdg-mime"] = c.Answer;
        Doubles.Opener->Succeeds = c.Opens;
        Output->ExportToWordDocument(TSendMode::Document);
        ASSERT_EQ(Messages->Boxes.size(), 1u);
        EXPECT_EQ(Messages->Boxes[0].Text, QStringLiteral("MSOffice is not installed"));
        EXPECT_EQ(QFileInfo::exists(Desktop + "/Untitled.odt"), c.Written);
    }
}

TEST_F(OutputTest, TheMailProgramGetsAnArgumentList)
{
    Output->ExportToWordDocument(TSendMode::Mail);
    ASSERT_EQ(Doubles.Processes->Runs.size(), 1u);
    EXPECT_EQ(Doubles.Processes->Runs[0].first, QStringLiteral("xdg-email"));
    EXPECT_EQ(Doubles.Processes->Runs[0].second,
              QStringList({"--utf8", "--attach", Desktop + "/Untitled.jpeg"}));
    EXPECT_TRUE(Messages->Boxes.empty());

    // The fields are subject, body, recipient address, recipient name, sender address, sender name
    // and attachment. The names and the sender do not reach the command line, and an empty field
    // leaves out its option too. The path with a space stays one argument without quotes. An
    // address that starts with dashes is dropped, since the program would read it as an option.
    const struct {
        const char* What;
        QStringList Fields;
        QStringList Arguments;
    } cases[] = {
        {"every field",
         {"Logo", "See attached", "ann@example.com", "Ann", "me@example.com", "Me", "/tmp/a b.jpeg"},
         {"--utf8", "--subject", "Logo", "--body", "See attached", "--attach", "/tmp/a b.jpeg",
          "ann@example.com"}},
        {"nothing", {"", "", "", "", "", "", ""}, {"--utf8"}},
        {"a recipient that is no plain address", {"", "", "--x@example.com", "", "", "", ""}, {"--utf8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Doubles.Processes->Runs.clear();
        // An unusual status, so that a fixed return value of 0 or 1 could not pass for the
        // program's own.
        Doubles.Processes->ExitStatus = 3;
        const QStringList& f = c.Fields;
        EXPECT_EQ(SendByMail(f[0], f[1], f[2], f[3], f[4], f[5], f[6]), 3);
        ASSERT_EQ(Doubles.Processes->Runs.size(), 1u);
        EXPECT_EQ(Doubles.Processes->Runs[0].second, c.Arguments);
    }
    Doubles.Processes->Installed.clear();
    // The double would still report 3 for a run, so -1 shows that the missing program was noticed
    // beforehand.
    EXPECT_EQ(SendByMail({}, {}, {}, {}, {}, {}, "/tmp/a.jpeg"), -1);
}

} // namespace
