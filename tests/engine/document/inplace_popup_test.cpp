// The text popup window: caption, size and edit box, the text given and taken back whole (line
// breaks and characters outside the 8-bit code pages included), and a document answering it
// through a replaced service.
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_popup_edit_text.h"
#include "engine/text/dtp_memo_shape.h"
#include "tests/engine/text/inplace_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

TEST(InPlacePopup, WindowLooksAsDesigned)
{
    TpopupEditText popup;
    EXPECT_EQ(popup.windowTitle(), "Text Edit ");
    EXPECT_EQ(popup.size(), QSize(395, 47));
    // Found by object name, so the name is part of what the test holds fixed.
    auto* edit = popup.findChild<QLineEdit*>("txtTextEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->geometry(), QRect(0, 0, 393, 47));
    EXPECT_EQ(edit->font().pixelSize(), 32);
    EXPECT_TRUE(edit->font().bold());
}

TEST(InPlacePopup, TextGoesInAndComesBackWhole)
{
    // The last text is longer than the 32767 characters a QLineEdit takes by default, and the
    // four-byte sequence needs two QChars. The line breaks must return as \r\n although the box
    // has a single line.
    const QString texts[] = {
        "",
        "plain",
        "one\r\ntwo\r\nthree",
        QString::fromUtf8("\xE2\x82\xAC \xF0\x9F\x98\x80 \xE4\xB8\xAD"),
        QString(40000, QChar(u'x')),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        TdtpTextPopupDialog service(nullptr);
        // Close the window as soon as its loop runs.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* popup = dynamic_cast<TpopupEditText*>(w); popup && popup->isVisible())
                    popup->close();
        });
        // Execute returns once the window is closed, so the timer has to be set beforehand;
        // without it the call would wait for a user.
        EXPECT_EQ(service.Execute(text), text);
    }
}

TEST(InPlacePopup, TypedTextIsTakenWhenClosed)
{
    TdtpTextPopupDialog service(nullptr);
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* popup = dynamic_cast<TpopupEditText*>(w); popup && popup->isVisible()) {
                // Goes to the end without selecting, so the insertion appends and replaces
                // nothing.
                popup->txtTextEdit()->end(false);
                popup->txtTextEdit()->insert(QString::fromUtf8(" \xC3\xA9t\xC3\xA9"));
                popup->close();
            }
    });
    EXPECT_EQ(service.Execute("summer"), QString::fromUtf8("summer \xC3\xA9t\xC3\xA9"));
}

TEST(InPlacePopup, DocumentUsesTheReplacedService)
{
    // Declared before the memo, so it outlives the memo that points to it.
    TdtpDocument document;
    auto scripted = std::make_unique<inplacetest::TScriptedPopup>();
    scripted->Answer = QStringLiteral("a\r\nb");
    // Taken before the move, since the document owns the service afterwards.
    inplacetest::TScriptedPopup& popup = *scripted;
    document.SetTextPopup(std::move(scripted));
    ASSERT_EQ(document.TextPopup(), &popup);
    TdtpMemoShape memo;
    memo.SetText("x");
    memo.SetDocument(&document);
    // The scripted service answers within this call, so the new text can be checked before
    // EndEdit.
    memo.BeginEdit();
    EXPECT_EQ(popup.Shown, std::vector<QString>{"x"});
    EXPECT_EQ(memo.Text(), "a\r\nb");
    // \r\n counts as one break, giving two lines and not three.
    EXPECT_EQ(memo.Lines().Count(), 2);
    memo.EndEdit(true);
    EXPECT_EQ(memo.Editor(), nullptr);
}
