#pragma once
// The online store's listing and what the program derives from it: the key list gathered over all
// pages, the categories of a kind, and the size captions of category packages.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

class TS3Storage;

namespace svc {

enum class TContentKind { Templates, Objects };

inline const QString kContentBucket = QStringLiteral("QTR_ContentDownloads");

// "Templates" or "Objects".
QString KindName(TContentKind kind);
// "Tessaline/Templates/" or "Tessaline/Objects/".
QString KindPrefix(TContentKind kind);
// The key of a category's package: ".../<cat>/TemplatesZipped.zip" or ".../<cat>/ObjectsZipped.zip".
QString CategoryPackageKey(TContentKind kind, const QString& category);

// Key = size lines of a listing, in listing order.
struct TKeyList {
    QStringList Keys;
    QHash<QString, std::int64_t> Sizes;
    void Add(const QString& key, std::int64_t size);
    bool Contains(const QString& key) const { return Sizes.contains(key); }
};

// One page of a bucket listing.
struct TListingPage {
    QStringList Keys;
    QList<std::int64_t> Sizes;
    bool HasTruncated = false;
    bool Truncated = false;
};

// Reads a listing page; false when the body is not a bucket listing.
bool ParseListingPage(const QByteArray& body, TListingPage& page);

// Bounds of one listing: beyond them the store is taken to be misbehaving.
inline constexpr int kMaxListingPages = 1000;
inline constexpr int kMaxListingKeys = 200000;

// Lists every key under prefix, page by page, into keys. False when a page fails or is no listing,
// or the listing does not advance (a truncated page adding no key, a marker that does not grow, too
// many pages or keys); the keys gathered so far are then not to be used.
bool ListStoreKeys(TS3Storage& store, const QString& prefix, TKeyList& keys);

// The category of a key of the kind's listing, or empty: the key must lie under the prefix, hold no
// "$" or "." and be a category's folder marker ("Tessaline/<kind>/<cat>/"), and the name must make a
// folder (not empty, no "\", " -(", control characters, at most 255 bytes).
QString CategoryOfKey(const QString& key, TContentKind kind);
bool IsValidCategoryName(const QString& name);

// " -(" + megabytes with thousands separators and two decimals + "MB)"; 0 bytes for a missing key.
QString SizeCaption(const TKeyList& keys, const QString& key);

} // namespace svc
