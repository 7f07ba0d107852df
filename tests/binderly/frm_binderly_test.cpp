/*
 * Drives a real Binderly window through synthetic drops, clicks and keys, and compares the list
 * lines, the status text and a marker file afterwards. The marker file is the evidence that a
 * server library really ran: the fixture passes its path through the environment before any
 * library is called, and each run adds a line to it. Processed drops report in the list, while
 * double clicks report in the status box, so many tests go through both ways. Version data comes
 * from small images that the PE builder writes into a temporary folder.
 */
#include "binderly/frm_binderly.h"
#include "tests/binderly/pe_builder.h"
#include "tests/support/test_support.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The paths of the libraries arrive as string macros from the build. The first records its calls,
// the second sleeps past the time-out, and the third is the case without an entry point.
const QString kMarkerServer = QStringLiteral(BINDERLY_MARKER_SERVER);
const QString kSlowServer = QStringLiteral(BINDERLY_SLOW_SERVER);
const QString kPlainLibrary = QStringLiteral(BINDERLY_PLAIN_LIBRARY);
const QString kNoVersion = QStringLiteral("(No Product Version available for this file)");

// Each test gets its own folder and its own window. The environment variables belong to the whole
// process, however, so SetUp sets or clears every one of them again.
class BinderlyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FMarker = FDir.filePath("marker.txt");
        setenv("BINDERLY_MARKER", FMarker.toUtf8().constData(), 1);
        // The slow server's sleep must stay well above the form's time-out of 150 ms, or the
        // time-out cases would turn into successes.
        setenv("BINDERLY_SLEEP_MS", "1000", 1);
        // One test sets this variable; clearing it here keeps that setting out of the tests that
        // run after it.
        unsetenv("BINDERLY_SLOW_MARKER");
        frm.SetServerTimeout(150ms);
        frm.show();
        // Mouse positions are taken from the laid-out list, so the window has to be on screen
        // before a test clicks in it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
    }

    template <typename T = QWidget> T* Control(const char* name)
    {
        // A wrong name fails the test here with that name in the message, but the null pointer is
        // still returned, as EXPECT does not stop the test.
        T* control = frm.findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(control) << name;
        return control;
    }
    QListWidget* List() { return Control<QListWidget>("FileList"); }
    QString StatusText() { return Control<QPlainTextEdit>("Status")->toPlainText(); }
    QStringList Lines()
    {
        QStringList lines;
        for (int i = 0; i < List()->count(); ++i)
            lines << List()->item(i)->text();
        return lines;
    }
    // Holds one line per server call since the file was last removed, in call order. A file that
    // cannot be opened gives an empty string, so comparing with "" means that no server ran.
    QString Marks()
    {
        QFile file(FMarker);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Returns the full path, which is the form in which the window lists and reports files.
    // Writing to a name again replaces the earlier content.
    QString Write(const QString& name, const pebuilder::Bytes& bytes)
    {
        const QString path = FDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }
    QString WriteText(const QString& name, const QByteArray& text)
    {
        return Write(name, pebuilder::Bytes(text.begin(), text.end()));
    }
    QString Pe(const QString& name, const std::u16string& company, const std::u16string& product)
    {
        return Write(name, pebuilder::PeWithVersion(company, product));
    }

    // Sends the two events of a real drop, in their order, straight to the viewport, which is the
    // widget that receives them in a scroll area. sendEvent returns after the handling, so the
    // local mime data lives long enough. A refused drag enter leaves this helper before the drop
    // is sent, but does not end the calling test.
    void Drop(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        QMimeData data;
        data.setUrls(urls);
        QWidget* target = List()->viewport();
        const QPointF at = target->rect().center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
    }
    // Uses click() because setChecked() would not emit the clicked signal. The state is compared
    // first, since a click on a box already in the wanted state would toggle it away.
    void ProcessWhenDropped(bool on)
    {
        auto* box = Control<QCheckBox>("chkProcess");
        if (box->isChecked() != on)
            box->click();
    }
    void Mode(const char* option) { Control<QRadioButton>(option)->click(); }
    // visualItemRect answers in viewport coordinates, so the mouse events below must go to the
    // viewport and not to the list itself.
    QPoint LineCentre(int row) { return List()->visualItemRect(List()->item(row)).center(); }
    void ClickLine(int row) { QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, LineCentre(row)); }
    // The single click comes first, as it does with a real mouse. The form therefore shows the
    // version information of the line before it handles the double click.
    void DoubleClickLine(int row)
    {
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, LineCentre(row));
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, LineCentre(row));
    }

    // Members are destroyed in reverse order, so the window goes before the folder whose files it
    // was given.
    QTemporaryDir FDir;
    QString FMarker;
    TfrmBinderly frm;
};

} // namespace

TEST_F(BinderlyTest, WindowHasItsFixedLayoutAndTexts)
{
    EXPECT_EQ(frm.windowTitle(), "Binderly");
    EXPECT_EQ(frm.size(), QSize(401, 258));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(frm.minimumSize(), frm.maximumSize());
    EXPECT_EQ(frm.windowType(), Qt::Tool);
    EXPECT_FALSE(frm.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_DOUBLE_EQ(frm.font().pointSizeF(), 8.25);

    struct Expected {
        const char* name;
        QPoint topLeft;
        QString text;
    };
    const Expected controls[] = {
        {"FileList", {0, 0}, {}},
        {"Status", {0, 192}, {}},
        {"chkProcess", {8, 240}, "Process when dropped"},
        {"optQuery", {176, 240}, "Query"},
        {"optRegister", {240, 240}, "Register"},
        {"optUnregister", {320, 240}, "Unregister"},
    };
    for (const Expected& e : controls) {
        QWidget* w = Control(e.name);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->pos(), e.topLeft) << e.name;
        // The list and the status box are no buttons, so for these two rows only the position is
        // compared.
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(button->text(), e.text) << e.name;
        }
    }
    EXPECT_EQ(List()->size(), QSize(401, 186));
    auto* status = Control<QPlainTextEdit>("Status");
    EXPECT_EQ(status->size(), QSize(401, 41));
    EXPECT_TRUE(status->isReadOnly());
    EXPECT_EQ(status->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(status->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_TRUE(List()->viewport()->acceptDrops());
    EXPECT_FALSE(Control<QCheckBox>("chkProcess")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("optQuery")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("optRegister")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("optUnregister")->isChecked());
}

TEST_F(BinderlyTest, ClosingTheWindowEndsTheProgram)
{
    // Qt sets this attribute by default for plain windows but not for tool windows, and this
    // window is a tool window. Without it, closing the window would leave the event loop running.
    EXPECT_TRUE(frm.testAttribute(Qt::WA_QuitOnClose));
}

TEST_F(BinderlyTest, SubstituteFontFitsTheFixedLayout)
{
    // The buttons' places are fixed; each caption with its indicator must fit before the next one.
    const QFontInfo resolved(frm.font());
    // QFontInfo names the font that was really found, whereas frm.font() only names the one asked
    // for. The width checks below mean something only for a known font.
    EXPECT_TRUE(resolved.family() == "Verdana" || resolved.family() == "DejaVu Sans")
        << resolved.family().toStdString();
    for (const char* name : {"chkProcess", "optQuery", "optRegister", "optUnregister"}) {
        auto* button = Control<QAbstractButton>(name);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
        // The contents rectangle is what the style leaves for the caption beside the indicator, so
        // a caption wider than it would be cut even where the button itself fits.
        const QRect text = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), text.width()) << name;
        EXPECT_LE(button->fontMetrics().height(), button->height()) << name;
        EXPECT_LE(button->geometry().right(), frm.width() - 1) << name;
    }
    // The status box shows the two lines of version information.
    auto* status = Control<QPlainTextEdit>("Status");
    EXPECT_GE(status->viewport()->height(), 2 * status->fontMetrics().lineSpacing());
    const QString twoLines = "Company Name:  Corvane Test Works AB\nProduct Version:  10.20.30.40";
    status->setPlainText(twoLines);
    // The document keeps its margin on the left and on the right, so both are taken off. The
    // viewport is already narrower by the scroll bar that is always shown.
    const int textWidth =
        status->viewport()->width() - 2 * static_cast<int>(status->document()->documentMargin());
    for (const QString& line : twoLines.split('\n'))
        EXPECT_LE(status->fontMetrics().horizontalAdvance(line), textWidth) << line.toStdString();
    // These lines only fill the list for the saved picture; nothing is compared with them.
    List()->addItems({"Registered!: /usr/lib/corvane/server.so", "/usr/lib/corvane/server.so"});
    frm.grab().save(testsupport::OutputDir() + "/binderly_window.png");
}

TEST_F(BinderlyTest, DropWithoutProcessingListsThePathsOnly)
{
    const QString a = WriteText("a.dll", "not a library");
    const QString missing = FDir.filePath("missing.dll");
    // The three paths are a text file, a real server and a missing file. All are listed in the
    // order dropped, since nothing is checked or run without processing.
    Drop({a, kMarkerServer, missing});
    EXPECT_EQ(Lines(), QStringList({a, kMarkerServer, missing}));
    EXPECT_EQ(StatusText(), "");
    EXPECT_EQ(Marks(), "");
    EXPECT_FALSE(frm.DropMode());
    // A second drop replaces the list.
    Drop({a});
    EXPECT_EQ(Lines(), QStringList({a}));
}

TEST_F(BinderlyTest, DropIgnoresUrlsThatAreNoLocalFiles)
{
    QMimeData data;
    data.setUrls({QUrl("https://example.org/server.dll")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(List()->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    List()->addItem("kept");
    // The drop is sent although the drag enter was refused, so the drop handling has to reject the
    // web address by itself. A list that still holds "kept" shows that such a drop does not
    // replace the lines.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(List()->viewport(), &drop);
    EXPECT_EQ(Lines(), QStringList({"kept"}));
}

TEST_F(BinderlyTest, QueryDropInsertsPathsAboveAndShowsTheLastVersion)
{
    const QString first = Pe("first.dll", u"First Company", u"1.0.0.1");
    const QString second = Pe("second.dll", u"Second Company", u"2.0.0.2");
    ProcessWhenDropped(true);
    Drop({first, second});
    // Each processed path is inserted at the top, so the second one ends up above the first. The
    // status box is overwritten for each file and keeps the text of the last.
    EXPECT_EQ(Lines(), QStringList({second, first}));
    EXPECT_EQ(StatusText(), "Company Name:  Second Company\nProduct Version:  2.0.0.2");
    EXPECT_EQ(frm.CurrentFile(), second);
    EXPECT_FALSE(frm.ServerCalled());
}

TEST_F(BinderlyTest, RegisterDropReportsEachLibraryAsANewFirstLine)
{
    // A copy under another name makes the two result lines distinguishable. The marker then holds
    // two lines, one for each library.
    const QString copy = FDir.filePath("copy_server.so");
    ASSERT_TRUE(QFile::copy(kMarkerServer, copy));
    ProcessWhenDropped(true);
    Mode("optRegister");
    Drop({kMarkerServer, copy});
    EXPECT_EQ(Lines(), QStringList({"Registered!: " + copy, "Registered!: " + kMarkerServer}));
    // In drop mode the outcome goes to the list only. The status box still shows the version text,
    // and these libraries carry no version resource.
    EXPECT_EQ(StatusText(), kNoVersion);
    EXPECT_EQ(Marks(), "register\nregister\n");
    EXPECT_TRUE(frm.ServerCalled());
    EXPECT_FALSE(frm.UnregisteredByDrop());
}

TEST_F(BinderlyTest, ProcessedDropStopsAtABlankOrMissingPath)
{
    const QString missing = FDir.filePath("missing.so");
    ProcessWhenDropped(true);
    Mode("optRegister");
    // The third path is valid but stands behind the missing one. The single "register" mark shows
    // that processing stopped and did not skip ahead.
    Drop({kMarkerServer, missing, kMarkerServer});
    EXPECT_EQ(Lines(), QStringList({"Registered!: " + kMarkerServer}));
    EXPECT_EQ(StatusText(), "File not found");
    EXPECT_EQ(Marks(), "register\n");

    // Calls the handler directly, which hands over the blank path without a trip through a URL.
    // The list is emptied before the first path is examined, so nothing is left in it, and the
    // valid second path adds no mark.
    frm.FileListDragDrop({"  ", kMarkerServer});
    EXPECT_EQ(Lines(), QStringList());
    EXPECT_EQ(StatusText(), "No path and filename yet");
    EXPECT_EQ(Marks(), "register\n");
    EXPECT_FALSE(frm.DropMode());
}

// Each row runs twice, once as a processed drop and once as a double click on a listed line. The
// two ways word the same outcome differently and put it in different places.
TEST_F(BinderlyTest, ServerRunsReportInDropAndSingleMode)
{
    const QString text = WriteText("notes.txt", "DllRegisterServer\n");
    const QString windowsDll = Pe("windows.dll", u"Corvane", u"5.1");
    struct Case {
        const char* name;
        QString file;
        const char* mode;
        QString dropLine;   // followed by the path
        QString singleText; // followed by CR LF and the path unless it ends with "."
        QString marks;
    };
    const Case cases[] = {
        {"register", kMarkerServer, "optRegister", "Registered!: ", "Registered Successfully!", "register\n"},
        {"unregister", kMarkerServer, "optUnregister", "Unregistered!: ", "Unregistered Successfully!",
         "unregister\n"},
        {"text file", text, "optRegister", "Failed!: ", "Operation Failed!", ""},
        {"Windows library", windowsDll, "optUnregister", "Failed!: ", "Operation Failed!", ""},
        {"no entry point", kPlainLibrary, "optRegister",
         "Failed! (Thread/EntryPoint): ", "Process failed in obtaining entry point or creating thread.", ""},
        {"time-out", kSlowServer, "optUnregister",
         "Failed! (State/Timeout): ", "Process failed in signaled state or time-out.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting without the file lets each row count its own calls: one mark after the drop and
        // two after the double click.
        QFile::remove(FMarker);
        Mode(c.mode);
        ProcessWhenDropped(true);
        Drop({c.file});
        EXPECT_EQ(Lines(), QStringList({c.dropLine + c.file}));
        EXPECT_EQ(Marks(), c.marks);

        // With processing off, the drop merely lists the path again without a prefix, which gives
        // the double click a line holding a usable path.
        ProcessWhenDropped(false);
        Drop({c.file});
        DoubleClickLine(0);
        // The two process failures end with a full stop and stand alone; the other texts are
        // followed by the path. The text box hands back its line break as a single "\n".
        const QString expected = c.singleText.endsWith('.') ? c.singleText : c.singleText + "\n" + c.file;
        EXPECT_EQ(StatusText(), expected);
        EXPECT_EQ(Marks(), c.marks + c.marks);
        // In single mode the outcome leaves the list line as it was, so the same line can be
        // double-clicked again.
        EXPECT_EQ(Lines(), QStringList({c.file}));
    }
}

TEST_F(BinderlyTest, ClickShowsVersionInformationAndRunsNothing)
{
    const QString pe = Pe("server.dll", u"Corvane", u"3.2.1");
    // Register is selected on purpose: if a single click did run a server, the marker file would
    // show it.
    Mode("optRegister");
    struct Case {
        QString line;
        QString status;
    };
    // The whole line is taken as the path. A result line such as "Registered!: " with a path
    // behind it therefore names no file, and a folder does not count as a file either.
    const Case cases[] = {
        {pe, "Company Name:  Corvane\nProduct Version:  3.2.1"},
        {kMarkerServer, kNoVersion},
        {FDir.filePath("gone.dll"), "File not found"},
        {"Registered!: " + kMarkerServer, "File not found"},
        {FDir.path(), "File not found"},
        {"   ", "No path and filename yet"},
    };
    for (const Case& c : cases) {
        List()->clear();
        List()->addItem(c.line);
        ClickLine(0);
        EXPECT_EQ(frm.CurrentFile(), c.line);
        EXPECT_EQ(StatusText(), c.status) << c.line.toStdString();
    }
    EXPECT_EQ(Marks(), "");
    EXPECT_FALSE(frm.ServerCalled());
}

TEST_F(BinderlyTest, DoubleClickInQueryModeOnlyShowsVersion)
{
    const QString pe = Pe("server.dll", u"Corvane", u"3.2.1");
    List()->addItem(kMarkerServer);
    List()->addItem(pe);
    // The lower line goes first, so the status text has to change with each double click and
    // cannot be left over from the line before.
    DoubleClickLine(1);
    EXPECT_EQ(StatusText(), "Company Name:  Corvane\nProduct Version:  3.2.1");
    DoubleClickLine(0);
    EXPECT_EQ(StatusText(), kNoVersion);
    EXPECT_EQ(Marks(), "");
}

TEST_F(BinderlyTest, KeyboardSelectionClicksTheLine)
{
    const QString pe = Pe("server.dll", u"Corvane", u"4.0");
    List()->addItem(kMarkerServer);
    List()->addItem(pe);
    ClickLine(0);
    // The arrow key moves the current line from 0 to 1, and that alone must have the effect of a
    // mouse click.
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(frm.CurrentFile(), pe);
    EXPECT_EQ(StatusText(), "Company Name:  Corvane\nProduct Version:  4.0");
}

TEST_F(BinderlyTest, VersionInformationRules)
{
    struct Case {
        const char* name;
        std::u16string company;
        std::u16string product;
        QString status;
    };
    // The company is cut by characters and not trimmed: "Corvane" with its space takes 8 and
    // "Laboratories" 12, so the 21st character is the space that stays at the end. The product
    // version decides whether anything is shown, so a blank one hides the company too.
    const Case cases[] = {
        {"plain", u"Corvane", u"1.0", "Company Name:  Corvane\nProduct Version:  1.0"},
        {"company cut to 21", u"Corvane Laboratories International", u"2.0",
         "Company Name:  Corvane Laboratories \nProduct Version:  2.0"},
        {"no company", u"", u"3.0", "Company Name:  \nProduct Version:  3.0"},
        {"blank product version", u"Corvane", u"   ", kNoVersion},
        {"empty product version", u"Corvane", u"", kNoVersion},
    };
    for (const Case& c : cases) {
        frm.ShowVersionInfo(Pe("v.dll", c.company, c.product));
        EXPECT_EQ(StatusText(), c.status) << c.name;
        QFile::remove(FDir.filePath("v.dll"));
    }
    const QString noProduct =
        Write("np.dll", pebuilder::PeImage(pebuilder::VersionBlock({{{u"CompanyName", u"Corvane"}}})).Data);
    // The result is false because the product version is missing, yet the company name that was
    // found is still kept in the form.
    EXPECT_FALSE(frm.ReadVersionInfo(noProduct));
    EXPECT_EQ(frm.CompanyNameValue(), "Corvane");
    pebuilder::Bytes broken = pebuilder::PeWithVersion(u"Corvane", u"1.0");
    // The image is 1536 bytes long, so half of it ends at 768, before the resource data at 1024.
    // The form must turn the resulting read error into the usual text.
    broken.resize(broken.size() / 2);
    frm.ShowVersionInfo(Write("broken.dll", broken));
    EXPECT_EQ(StatusText(), kNoVersion);
}

// The mark left by an unregistering drop makes the next click on any of the four controls empty
// the list. Each control gets a new form, because that click would spoil the state for the next
// one.
TEST_F(BinderlyTest, OptionClickEmptiesTheListOnlyAfterADropUnregistered)
{
    for (const char* option : {"chkProcess", "optQuery", "optRegister", "optUnregister"}) {
        TfrmBinderly form;
        form.SetServerTimeout(150ms);
        auto* list = form.findChild<QListWidget*>("FileList");
        form.findChild<QRadioButton*>("optUnregister")->click();
        form.findChild<QCheckBox*>("chkProcess")->click();
        form.FileListDragDrop({kMarkerServer});
        ASSERT_TRUE(form.UnregisteredByDrop());
        ASSERT_EQ(list->count(), 1);
        // Clicking optUnregister counts as well, although it is already selected: the list is
        // emptied on the click, not on a change of state.
        form.findChild<QAbstractButton*>(option)->click();
        EXPECT_EQ(list->count(), 0) << option;
    }

    // A double click that unregisters clears the mark again.
    Mode("optUnregister");
    ProcessWhenDropped(true);
    Drop({kMarkerServer});
    ASSERT_TRUE(frm.UnregisteredByDrop());
    ProcessWhenDropped(false);
    // Switching the check box off emptied the list, as the loop above showed, so the path is
    // dropped again to have a line to double-click.
    Drop({kMarkerServer});
    DoubleClickLine(0);
    EXPECT_FALSE(frm.UnregisteredByDrop());
    Mode("optQuery");
    EXPECT_EQ(Lines(), QStringList({kMarkerServer}));
}

// The server sleeps 600 ms while the form waits 150 ms, so the double click returns with the call
// still in progress on its own thread.
TEST_F(BinderlyTest, TimedOutServerKeepsRunningInItsLoadedLibrary)
{
    const QString slowMarker = FDir.filePath("slow.txt");
    setenv("BINDERLY_SLOW_MARKER", slowMarker.toUtf8().constData(), 1);
    setenv("BINDERLY_SLEEP_MS", "600", 1);
    Mode("optRegister");
    List()->addItem(kSlowServer);
    List()->addItem(kMarkerServer);
    DoubleClickLine(0);
    EXPECT_EQ(StatusText(), "Process failed in signaled state or time-out.");
    // The time-out path must also take back any wait cursor, or the whole application would keep
    // it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The window stays usable while the first server still runs.
    DoubleClickLine(1);
    EXPECT_EQ(StatusText(), "Registered Successfully!\n" + kMarkerServer);
    // The worker finishes later in its library, which must still be loaded.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(slowMarker); }, 10000));
}

TEST_F(BinderlyTest, RunServerCommandEdgeCases)
{
    Mode("optRegister");
    // The command text is checked before anything runs; an unknown one is reported together with
    // the current file.
    frm.RunServerCommand(kMarkerServer, "x");
    EXPECT_EQ(StatusText(), "Unknown Command Handle!\n" + frm.CurrentFile());
    // "U" unregisters although Register is selected, so the command and not the option decides
    // here.
    frm.RunServerCommand(kMarkerServer, "U");
    EXPECT_EQ(Marks(), "unregister\n");
    EXPECT_TRUE(frm.ServerCalled());

    // A bare name is taken relative to the current folder, never looked up on the library search path.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(FDir.path());
    // The folder has no such file, hence "Operation Failed!". Had the search path been used, the
    // system library would have loaded and the text would be the one about the entry point.
    frm.RunServerCommand("libc.so.6", "");
    // The current folder is shared by the whole process, so it is put back before the result is
    // compared.
    QDir::setCurrent(previous);
    EXPECT_EQ(StatusText(), "Operation Failed!\n" + frm.CurrentFile());
}

// Links are followed: one to a real file counts, and one to nowhere does not.
TEST(BinderlyFileExists, OnlyReadableRegularFiles)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("file.dll");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(QFile::link(file, dir.filePath("link.dll")));
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling.dll")));
    EXPECT_TRUE(TfrmBinderly::FileExists(file));
    EXPECT_TRUE(TfrmBinderly::FileExists(dir.filePath("link.dll")));
    EXPECT_FALSE(TfrmBinderly::FileExists(dir.filePath("dangling.dll")));
    EXPECT_FALSE(TfrmBinderly::FileExists(dir.path()));
    EXPECT_FALSE(TfrmBinderly::FileExists(dir.filePath("missing.dll")));
    EXPECT_FALSE(TfrmBinderly::FileExists(""));
    // The superuser may read a file whatever its permission bits say, so the unreadable case
    // proves something only for other users.
    if (geteuid() != 0) {
        QFile::setPermissions(file, QFileDevice::WriteOwner);
        EXPECT_FALSE(TfrmBinderly::FileExists(file));
    }
}
