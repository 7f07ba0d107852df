#pragma once
// Where the content store is and the key pair that opens it. Nothing of it is compiled in: it comes from a
// settings file that only the user may read, or from the environment.
#include "app/services/http_client.h"

#include <QProcessEnvironment>
#include <QString>

namespace svc {

struct StoreConfig {
    QString Scheme = QStringLiteral("http://"); // "http://" or "https://"
    QString Host;                               // endpoint host name, optionally ":port"
    QString AccessKey;
    QString SecretKey; // never logged, never shown
    HttpLimits Limits;
};

// The settings file: $FRESCOLA_STORE_SETTINGS, else Corvane/Frescola/ContentStore.ini in the user's
// configuration folder. It holds a [ContentStore] section with Endpoint, Scheme, AccessKey and SecretKey.
QString StoreSettingsPath(const QProcessEnvironment& env);

// Reads the settings file when it exists, then FRESCOLA_STORE_ENDPOINT, FRESCOLA_STORE_SCHEME,
// FRESCOLA_STORE_ACCESS_KEY and FRESCOLA_STORE_SECRET_KEY, which win. Raises an Exception when the file
// may be read or changed by anyone but its owner, or when a value is missing or malformed.
StoreConfig LoadStoreConfig(const QString& path, const QProcessEnvironment& env);
StoreConfig LoadStoreConfig();

} // namespace svc
