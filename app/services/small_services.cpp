#include "app/services/small_services.h"

#include "app/services/app_state.h"
#include "app/services/outside_world.h"
#include "app/services/s3_storage.h"
#include "app/services/store_config.h"
#include "platform/exception.h"

#include <QCursor>
#include <QGuiApplication>

namespace svc {

bool ConnectContentStore()
{
    TAppState& s = AppState();
    std::shared_ptr<TS3Storage> store;
    try {
        store = TS3Storage::Create(LoadStoreConfig());
    } catch (const std::exception&) {
        // Missing or unsafe configuration: no client; the reason never shows a secret.
        s.ContentStore.reset();
        return false;
    }
    // A call still running on the previous client keeps it alive itself.
    s.ContentStore = store;
    QByteArray listing;
    return store->ListBuckets(listing);
}

QString ContentStoreProblem()
{
    try {
        LoadStoreConfig();
        return {};
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

bool IsOnline()
{
    return Services().Network->IsOnline();
}

void WaitMs(int milliseconds)
{
    if (milliseconds > 0 && !ApplicationTerminating())
        Services().Delays->Wait(milliseconds);
}

void DelayMs(int milliseconds)
{
    WaitMs(milliseconds);
}

TWaitCursor::TWaitCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

QString ShortenPath(const QString& path, int maxLength)
{
    if (path.size() <= maxLength)
        return path;
    const qsizetype slash = path.lastIndexOf('/');
    const QString name = path.mid(slash + 1);
    const QString folder = path.left(slash + 1);
    // The first "/" at a 1-based position beyond maxLength - length(name).
    const qsizetype from = std::max<qsizetype>(0, maxLength - name.size());
    const qsizetype cut = folder.indexOf('/', from);
    if (cut < 0)
        return path;
    return folder.left(cut + 1) + ".../" + name;
}

QString StripSizeSuffix(const QString& caption)
{
    const QString trimmed = caption.trimmed();
    const qsizetype at = trimmed.indexOf(" -(");
    return at < 0 ? trimmed : trimmed.left(at).trimmed();
}

QString LastPathPart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QString() : path.mid(slash + 1);
}

void SplitText(QStringList& list, const QString& text, const QString& separator)
{
    if (separator.isEmpty())
        throw Exception(QStringLiteral("The separator must not be empty"));
    // The text gets a closing separator, so every part, the last one too, ends with one.
    list = (text + separator).split(separator, Qt::KeepEmptyParts);
    list.removeLast();
}

} // namespace svc
