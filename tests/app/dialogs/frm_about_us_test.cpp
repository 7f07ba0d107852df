/*
 * Checks the about box from outside: the texts its labels show, what a click on them opens, their
 * colour under the mouse, how the box closes and where it appears. Tests that depend on the
 * settings write them into the global application state before constructing the form, because the
 * labels are read straight after construction. Widgets are found by object name, so a renamed
 * widget fails here although the form still compiles. Opened addresses are read back from the list
 * that the fixture's Urls object keeps.
 */
#include "app/dialogs/frm_about_us.h"
#include "tests/app/support/app_test_support.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>

namespace {

class AboutUsTest : public apptest::ServicesTest {};

QLabel* Label(const QWidget& form, const char* name)
{
    auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
    // A fatal ASSERT needs a function returning void, so a missing label is recorded as a plain
    // failure here and the null pointer is still returned.
    EXPECT_NE(label, nullptr) << name;
    return label;
}

// Gives each setting that the label cases read a non-empty value. The cases call it again before
// their own change, which restores whatever the case before had cleared in the shared state.
void FillPublisherSettings()
{
    svc::TAppState& s = svc::AppState();
    s.AppProductName = "Frescola Studio";
    s.PublisherName = "Corvane";
    s.HomePageUrl = "https://www.corvane.example/";
    s.CompanyLink = "https://www.corvane.example/licence";
    s.SupportEmail = "support@corvane.example";
    s.ProductVersionText = "2.4.1";
    s.RightsText = "Use of this program is subject to its licence agreement.";
    s.CopyrightText = "Copyright (C) 2026 Corvane";
    s.HelpCenterUrl = "https://www.corvane.example/help/";
}

TEST_F(AboutUsTest, LabelsTakeTheSettingsOnlyWhenGiven)
{
    // The texts the form shows without any settings: its design texts.
    svc::AppState().AppProductName.clear();
    QMap<QString, QString> design;
    {
        // A snapshot holds a design text only while the setting behind it is empty, so this form
        // has to be built before the first FillPublisherSettings(). The block destroys it before
        // the cases build theirs.
        TfrmAboutUs form;
        for (const QLabel* label : form.findChildren<QLabel*>())
            design[label->objectName()] = label->text();
    }
    // QMap::value() gives an empty string for an unknown key. Without this check a label with no
    // design text would later compare empty with empty and pass.
    for (const char* name : {"lblProductName", "lblCompanyName", "lblCompanyURL", "lblSupportEmail",
                             "lblVersionNo", "lblLabel1", "lblCopyright", "lblHelpCenter"})
        EXPECT_FALSE(design.value(name).isEmpty()) << name << " has no design text";

    // Each label shows its setting when that is given, its design text otherwise; the rights text
    // only together with a company link.
    const struct {
        const char* Case;
        std::function<void(svc::TAppState&)> Change;
    } cases[] = {
        {"all given", [](svc::TAppState&) {}},
        {"no support address", [](svc::TAppState& s) { s.SupportEmail.clear(); }},
        {"rights text without a company link", [](svc::TAppState& s) { s.CompanyLink.clear(); }},
        {"no help centre, version or copyright",
         [](svc::TAppState& s) {
             s.HelpCenterUrl.clear();
             s.ProductVersionText.clear();
             s.CopyrightText.clear();
         }},
        {"no publisher, home page or product name",
         [](svc::TAppState& s) {
             s.PublisherName.clear();
             s.HomePageUrl.clear();
             s.AppProductName.clear();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        FillPublisherSettings();
        // The change has to follow the fill, which would otherwise overwrite it, and come before
        // the form is constructed.
        c.Change(svc::AppState());
        TfrmAboutUs form;
        const svc::TAppState& s = svc::AppState();
        // Expected source of each label's text, where an empty value means the design text. In the
        // case without a company link RightsText is still filled, yet the lblLabel1 entry becomes
        // empty, so its design text is expected.
        const QMap<QString, QString> setting = {
            {"lblProductName", s.AppProductName},
            {"lblCompanyName", s.PublisherName},
            {"lblCompanyURL", s.HomePageUrl},
            {"lblSupportEmail", s.SupportEmail},
            {"lblVersionNo", s.ProductVersionText},
            {"lblCopyright", s.CopyrightText},
            {"lblHelpCenter", s.HelpCenterUrl},
            {"lblLabel1", s.CompanyLink.isEmpty() ? QString() : s.RightsText},
        };
        for (auto it = setting.begin(); it != setting.end(); ++it)
            EXPECT_EQ(Label(form, qPrintable(it.key()))->text(),
                      it.value().isEmpty() ? design.value(it.key()) : it.value())
                << it.key().toStdString();
    }
}

// Clicks one label per case and compares the whole list of opened addresses. That covers both
// halves of the rule: a refused value must leave the list empty, and an address opened twice would
// give two entries. Web links are expected unchanged, while the support address gets "mailto:" in
// front. An address carrying its own "?attach=" query must open nothing.
TEST_F(AboutUsTest, LinksOpenOnlySafeValuesOnce)
{
    const struct {
        const char* Case;
        const char* Label;
        std::function<void(svc::TAppState&)> Change;
        QStringList Opened;
    } cases[] = {
        {"home page", "lblCompanyURL", [](svc::TAppState&) {}, {"https://www.corvane.example/"}},
        {"script home page",
         "lblCompanyURL",
         [](svc::TAppState& s) { s.HomePageUrl = "javascript:alert(1)"; },
         {}},
        {"local file home page",
         "lblCompanyURL",
         [](svc::TAppState& s) { s.HomePageUrl = "file:///etc/passwd"; },
         {}},
        {"support mail", "lblSupportEmail", [](svc::TAppState&) {}, {"mailto:support@corvane.example"}},
        {"mail with an attachment",
         "lblSupportEmail",
         [](svc::TAppState& s) { s.SupportEmail = "x@y?attach=/etc/passwd"; },
         {}},
        {"no support address (placeholder shown)",
         "lblSupportEmail",
         [](svc::TAppState& s) { s.SupportEmail.clear(); },
         {}},
        {"rights text", "lblLabel1", [](svc::TAppState&) {}, {"https://www.corvane.example/licence"}},
        {"help centre", "lblHelpCenter", [](svc::TAppState&) {}, {"https://www.corvane.example/help/"}},
        {"help centre elsewhere",
         "lblHelpCenter",
         [](svc::TAppState& s) { s.HelpCenterUrl = "ftp://x.example/"; },
         {}},
        {"not a link", "lblCopyright", [](svc::TAppState&) {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        FillPublisherSettings();
        c.Change(svc::AppState());
        // The list belongs to the fixture and outlives the form, so entries of the previous case
        // would be counted here too.
        Urls->Opened.clear();
        TfrmAboutUs form;
        // A top-level widget counts as hidden until it is shown. Without this the isHidden() check
        // below would fail whatever the click did.
        form.show();
        QTest::mouseClick(Label(form, c.Label), Qt::LeftButton);
        EXPECT_EQ(Urls->Opened, c.Opened);
        EXPECT_FALSE(form.isHidden()) << "a link closed the box";
    }
}

TEST_F(AboutUsTest, LinksTurnRedUnderTheMouseAndBlueAfter)
{
    FillPublisherSettings();
    TfrmAboutUs form;
    form.show();
    const QColor blue(Qt::blue), red(Qt::red);
    const struct {
        const char* Label;
        // lblLabel1 opens a link like the other three but is expected to stay blue, so being
        // clickable and turning red are separate properties.
        QColor UnderMouse;
    } cases[] = {
        {"lblCompanyURL", red},
        {"lblSupportEmail", red},
        {"lblHelpCenter", red},
        {"lblLabel1", blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        QLabel* label = Label(form, c.Label);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), blue);
        EXPECT_TRUE(label->font().underline());
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
        // sendEvent() delivers before it returns, so the colour can be read on the next line
        // without moving a real pointer or running the event loop.
        QCoreApplication::sendEvent(label, &enter);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.UnderMouse);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(label, &leave);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), blue);
    }
}

TEST_F(AboutUsTest, EscEnterAndOkClose)
{
    const struct {
        const char* Case;
        // Both the form and its button are passed because the keypad case sends its key to the box
        // itself, while the others go to the button.
        std::function<void(TfrmAboutUs&, QPushButton*)> Act;
    } cases[] = {
        {"Esc", [](TfrmAboutUs&, QPushButton* ok) { QTest::keyClick(ok, Qt::Key_Escape); }},
        {"Enter", [](TfrmAboutUs&, QPushButton* ok) { QTest::keyClick(ok, Qt::Key_Return); }},
        {"keypad Enter on the box",
         [](TfrmAboutUs& f, QPushButton*) { QTest::keyClick(&f, Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Ok", [](TfrmAboutUs&, QPushButton* ok) { QTest::mouseClick(ok, Qt::LeftButton); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TfrmAboutUs form;
        form.show();
        auto* ok = form.findChild<QPushButton*>("btnOk");
        // Fatal, since the button is dereferenced right after.
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "&Ok");
        ok->setFocus();
        c.Act(form, ok);
        EXPECT_TRUE(form.isHidden());
    }
}

TEST_F(AboutUsTest, FixedSizeCentredOnItsOwner)
{
    FillPublisherSettings();
    svc::AppState().RightsText =
        "All rights reserved. Use of this program is subject to its end-user licence "
        "agreement.";
    QWidget owner;
    owner.setGeometry(60, 40, 700, 500);
    owner.show();
    TfrmAboutUs form(&owner);
    form.show();
    EXPECT_EQ(form.windowTitle(), "About Us");
    // Equal minimum and maximum sizes are what stops the user from resizing the window.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    // Compared to the exact pixel. With no window frame the owner covers 60 to 759 across and 40
    // to 539 down, so both centres must be (409, 289).
    EXPECT_EQ(form.frameGeometry().center(), owner.frameGeometry().center());
    apptest::SaveScreenshot(form, "about");
}

} // namespace
