/*
 * Builds store keys from a content kind and a category name, reads the store's XML listing, and
 * turns keys back into category names and size captions. ListStoreKeys drives the paging: each
 * response body goes through ParseListingPage, its keys are added to the caller's TKeyList, and
 * the last key of a truncated page becomes the marker of the next request. CategoryOfKey and
 * SizeCaption then need only the gathered keys, not the store.
 */
#include "app/services/content/content_listing.h"

#include "app/services/s3_storage.h"

#include <QLocale>
#include <pugixml.hpp>

namespace svc {

QString KindName(TContentKind kind)
{
    return kind == TContentKind::Templates ? QStringLiteral("Templates") : QStringLiteral("Objects");
}

QString KindPrefix(TContentKind kind)
{
    return "Tessaline/" + KindName(kind) + '/';
}

QString CategoryPackageKey(TContentKind kind, const QString& category)
{
    return KindPrefix(kind) + category + '/' + KindName(kind) + "Zipped.zip";
}

// A repeated key keeps its first place in Keys but takes the newest size, so Keys holds no
// duplicates and matches Sizes one to one.
void TKeyList::Add(const QString& key, std::int64_t size)
{
    if (!Sizes.contains(key))
        Keys.append(key);
    Sizes.insert(key, size);
}

bool ParseListingPage(const QByteArray& body, TListingPage& page)
{
    page = TListingPage();
    pugi::xml_document document;
    if (!document.load_buffer(body.constData(), size_t(body.size())))
        return false;
    const pugi::xml_node root = document.document_element();
    if (QLatin1StringView(root.name()) != QLatin1StringView("ListBucketResult"))
        return false;
    // Entries are recognised by having a Key child, not by their element name; siblings without
    // one are passed over.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const pugi::xml_node key = child.child("Key");
        if (!key)
            continue;
        bool ok = false;
        const std::int64_t size = QByteArray(child.child("Size").text().get()).trimmed().toLongLong(&ok);
        page.Keys.append(QString::fromUtf8(key.text().get()));
        // A missing, unreadable or negative size becomes 0 and the key is still kept. Both lists
        // grow together because ListStoreKeys reads them by the same index.
        page.Sizes.append(ok && size > 0 ? size : 0);
    }
    if (const pugi::xml_node truncated = root.child("IsTruncated")) {
        const QByteArray text = QByteArray(truncated.text().get()).trimmed().toLower();
        if (text == "true" || text == "1")
            page.Truncated = true;
        else if (text != "false" && text != "0")
            return false;
        page.HasTruncated = true;
    }
    return true;
}

bool ListStoreKeys(TS3Storage& store, const QString& prefix, TKeyList& keys)
{
    QString marker;
    for (int pages = 0; pages < kMaxListingPages; ++pages) {
        QByteArray body;
        TListingPage page;
        if (!store.ListBucket(kContentBucket, body, prefix, marker) || !ParseListingPage(body, page))
            return false;
        for (qsizetype i = 0; i < page.Keys.size(); ++i)
            keys.Add(page.Keys[i], page.Sizes[i]);
        // Counts distinct keys, since Add drops repeats, and is checked only after a whole page
        // has been added.
        if (keys.Keys.size() > kMaxListingKeys)
            return false;
        // A page without the flag ends the listing as the last one.
        if (!page.Truncated)
            return true;
        if (page.Keys.isEmpty())
            return false;
        const QString next = page.Keys.last();
        // Keys come in byte order: a marker that does not grow would list the same page for ever.
        if (!marker.isEmpty() && next.toUtf8() <= marker.toUtf8())
            return false;
        marker = next;
    }
    return false;
}

bool IsValidCategoryName(const QString& name)
{
    // SizeCaption begins its text with " -(", so a name containing that could not be told apart
    // from a caption behind it. The length counts UTF-8 bytes: 128 two-byte letters make 256 and
    // are refused.
    if (name.isEmpty() || name.contains('\\') || name.contains(QStringLiteral(" -(")) ||
        name.toUtf8().size() > 255)
        return false;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

QString CategoryOfKey(const QString& key, TContentKind kind)
{
    const QString prefix = KindPrefix(kind).chopped(1);
    // The prefix has lost its final slash here, so "Tessaline/ObjectsOld/x/" gets past this test;
    // the comparison of parts[1] below turns it away.
    if (!key.startsWith(prefix) || key.contains('$') || key.contains('.'))
        return {};
    const QStringList parts = key.split('/');
    // "Tessaline/Objects/Chairs/" splits into four parts with the last one empty, while
    // "Tessaline/Objects/" gives only three.
    if (parts.size() != 4 || !parts[3].isEmpty() || parts[1] != KindName(kind))
        return {};
    return IsValidCategoryName(parts[2]) ? parts[2] : QString();
}

QString SizeCaption(const TKeyList& keys, const QString& key)
{
    // 1572864 bytes give 1.5, shown as " -(1.50MB)" in an English locale.
    const float megabytes = float(keys.Sizes.value(key, 0)) / 1024 / 1024;
    // The user's locale (the default locale, which tests may set).
    return " -(" + QLocale().toString(megabytes, 'f', 2) + "MB)";
}

} // namespace svc
