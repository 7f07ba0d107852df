#pragma once
// A content folder built by the test: object categories with thumbnails and pictures, written before
// the main window starts so that its start-up reads them.
#include "tests/app/support/app_test_support.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>

namespace librarytest {

// Shown when content would be downloaded but the computer is offline.
inline const QString kOffline = QStringLiteral(
    "We have detected that you are not connected to the Internet.  To download the content of Templates and "
    "objects, please connect to the internet & try again.\n\rYou may use Frescola drawing tools to design "
    "your "
    "Graphic Design, but the experience is greatly enhanced by using the downloaded templates and objects.");

// What the download commands say when no content store is configured.
inline bool IsNoStoreMessage(const QString& text)
{
    return text.startsWith(QStringLiteral("No content store is configured")) &&
           text.contains(QStringLiteral("[ContentStore] section of\n/nonexistent/ContentStore.ini\n"));
}

// The content store settings for as long as the object lives: a store at host, or none at all.
class TStoreSettings {
public:
    explicit TStoreSettings(const QString& host = {})
    {
        qputenv("FRESCOLA_STORE_SETTINGS", "/nonexistent/ContentStore.ini");
        if (host.isEmpty())
            return;
        qputenv("no_proxy", "127.0.0.1");
        qputenv("FRESCOLA_STORE_ENDPOINT", host.toUtf8());
        qputenv("FRESCOLA_STORE_SCHEME", "http");
        qputenv("FRESCOLA_STORE_ACCESS_KEY", kAccessKey);
        qputenv("FRESCOLA_STORE_SECRET_KEY", kSecretKey);
    }
    ~TStoreSettings()
    {
        for (const char* name :
             {"FRESCOLA_STORE_SETTINGS", "FRESCOLA_STORE_ENDPOINT", "FRESCOLA_STORE_SCHEME",
              "FRESCOLA_STORE_ACCESS_KEY", "FRESCOLA_STORE_SECRET_KEY"})
            qunsetenv(name);
    }
    TStoreSettings(const TStoreSettings&) = delete;
    TStoreSettings& operator=(const TStoreSettings&) = delete;

    static constexpr const char* kAccessKey = "AKIDLIBRARY000000001";
    static constexpr const char* kSecretKey = "library-secret";
};

inline QByteArray Png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// <content>/Thumbnails/Objects/<category>/TB_<name>.png and, when given, Objects/<category>/<file>.
struct TContentFolder {
    QTemporaryDir Dir;
    QString Root() const { return Dir.path() + "/content/"; }
    void Thumbnail(const QString& category, const QString& name, const QByteArray& bytes) const
    {
        apptest::WriteFile(Root() + "Thumbnails/Objects/" + category + "/TB_" + name + ".png", bytes);
    }
    void Object(const QString& category, const QString& file, const QByteArray& bytes) const
    {
        apptest::WriteFile(Root() + "Objects/" + category + "/" + file, bytes);
    }
    void TemplateThumbnail(const QString& category, const QString& file, const QByteArray& bytes) const
    {
        apptest::WriteFile(Root() + "Thumbnails/Templates/" + category + "/" + file, bytes);
    }
    void Template(const QString& category, const QString& file, const QByteArray& bytes) const
    {
        apptest::WriteFile(Root() + "Templates/" + category + "/" + file, bytes);
    }
    // The program's content folder from now on.
    void Use() const { qputenv("FRESCOLA_CONTENT_FOLDER", Root().toUtf8()); }
};

} // namespace librarytest
