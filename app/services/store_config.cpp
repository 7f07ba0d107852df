/*
 * Builds the content store's connection settings in layers: the private settings file first, then
 * environment variables over it, then a check of the merged result. That order lets a variable
 * replace a single value from the file, and lets either source supply what the other lacks.
 * Settings that cannot be used raise an Exception whose text is meant for the user. Nothing is
 * cached, so each load reads the file and the environment again.
 */
#include "app/services/store_config.h"

#include "platform/exception.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

namespace svc {
namespace {

constexpr qint64 kMaxSettingsBytes = 64 * 1024;
// Has to stay in lower case, because ApplySettings lowers section names and then compares exactly.
const QString kSection = QStringLiteral("contentstore");

// Opens the file and checks the open handle (not the name, which could be swapped meanwhile): the owner
// must be the user and nobody else may read or write it, since it holds the secret key.
QByteArray ReadPrivateFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("The content store settings file %1 cannot be read: %2")
                            .arg(path, file.errorString()));
    struct stat info = {};
    // Refuses directories, pipes and devices, which can be opened by name but are no settings
    // file.
    if (::fstat(file.handle(), &info) != 0 || !S_ISREG(info.st_mode))
        throw Exception(QStringLiteral("The content store settings file %1 is not a plain file.").arg(path));
    // Any single permission bit for group or others is enough to refuse the file: 0600 passes,
    // while 0640 leaves 0040 after the mask. The owner is compared with the effective user, so a
    // file owned by another account is refused even with mode 0600.
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw Exception(QStringLiteral("The content store settings file %1 is not used because other users "
                                       "can read or change it. Make it readable by its owner only "
                                       "(chmod 600).")
                            .arg(path));
    // Asking for one byte more than allowed reveals an oversized file without reading all of it:
    // 65536 bytes pass, 65537 do not.
    const QByteArray data = file.read(kMaxSettingsBytes + 1);
    if (data.size() > kMaxSettingsBytes)
        throw Exception(QStringLiteral("The content store settings file %1 is larger than %2 bytes.")
                            .arg(path)
                            .arg(kMaxSettingsBytes));
    return data;
}

// The few settings-file rules needed here: "[section]" lines, "key=value" lines with keys compared
// without case, ";" and "#" comment lines; values trimmed.
void ApplySettings(const QByteArray& data, StoreConfig& config)
{
    // Stays empty until the first section line, so keys above it are ignored.
    QString section;
    for (QString line : QString::fromUtf8(data).split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return of files with Windows line ends.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        // Only the first "=" separates, so "SecretKey=ab=c" keeps the value "ab=c". If a key
        // appears twice, the later line wins; unknown keys are skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (section != kSection || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("endpoint"))
            config.Host = value;
        else if (key == QLatin1String("scheme"))
            config.Scheme = value;
        else if (key == QLatin1String("accesskey"))
            config.AccessKey = value;
        else if (key == QLatin1String("secretkey"))
            config.SecretKey = value;
    }
}

// Runs after the file was applied, so a variable replaces the file's value for its field and
// leaves the others as they are.
void ApplyEnvironment(const QProcessEnvironment& env, StoreConfig& config)
{
    const struct {
        const char* name;
        QString StoreConfig::*field;
    } vars[] = {{"FRESCOLA_STORE_ENDPOINT", &StoreConfig::Host},
                {"FRESCOLA_STORE_SCHEME", &StoreConfig::Scheme},
                {"FRESCOLA_STORE_ACCESS_KEY", &StoreConfig::AccessKey},
                {"FRESCOLA_STORE_SECRET_KEY", &StoreConfig::SecretKey}};
    for (const auto& var : vars) {
        const QString name = QString::fromLatin1(var.name);
        // The test is for presence, not content. A variable that is set but empty clears the
        // file's value, and Validate then reports the field as missing or the scheme as wrong.
        if (env.contains(name))
            config.*var.field = env.value(name).trimmed();
    }
}

bool IsHostName(const QString& host)
{
    if (host.isEmpty())
        return false;
    for (QChar c : host) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                        QStringLiteral(".-_:[]").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

void Validate(const QString& path, StoreConfig& config)
{
    // All missing names are collected first, so the user sees them in one message instead of one
    // per attempt.
    QStringList missing;
    if (config.Host.isEmpty())
        missing << QStringLiteral("Endpoint");
    if (config.AccessKey.isEmpty())
        missing << QStringLiteral("AccessKey");
    if (config.SecretKey.isEmpty())
        missing << QStringLiteral("SecretKey");
    if (!missing.isEmpty())
        throw Exception(
            QStringLiteral(
                "No content store is configured (%1 missing), so templates and objects cannot be "
                "downloaded.\n\nIts settings go in the [ContentStore] section of\n%2\nin a file only "
                "you may read (chmod 600), or in the environment variables "
                "FRESCOLA_STORE_ENDPOINT, FRESCOLA_STORE_ACCESS_KEY and FRESCOLA_STORE_SECRET_KEY.")
                .arg(missing.join(QStringLiteral(", ")), path));
    const QString scheme = config.Scheme.toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("http://"))
        config.Scheme = QStringLiteral("http://");
    else if (scheme == QLatin1String("https") || scheme == QLatin1String("https://"))
        config.Scheme = QStringLiteral("https://");
    else
        throw Exception(
            QStringLiteral("The content store scheme \"%1\" is neither http nor https.").arg(config.Scheme));
    // Only visible ASCII from 0x21 to 0x7E passes, so a blank or line break inside the key is
    // refused. The message leaves the key itself out.
    for (QChar c : config.AccessKey) {
        if (c.unicode() <= ' ' || c.unicode() >= 0x7F)
            throw Exception(
                QStringLiteral("The content store access key holds characters other than letters, "
                               "digits and signs."));
    }
    if (!IsHostName(config.Host))
        throw Exception(
            QStringLiteral("The content store endpoint \"%1\" is not a host name.").arg(config.Host));
}

} // namespace

// A path from the environment is returned as it stands, without checking that it exists.
QString StoreSettingsPath(const QProcessEnvironment& env)
{
    const QString chosen = env.value(QStringLiteral("FRESCOLA_STORE_SETTINGS"));
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Corvane/Frescola/ContentStore.ini");
}

StoreConfig LoadStoreConfig(const QString& path, const QProcessEnvironment& env)
{
    StoreConfig config;
    // A missing file is no error, since the environment may supply everything. A file that exists
    // but is refused raises even when the variables would be enough.
    if (QFile::exists(path))
        ApplySettings(ReadPrivateFile(path), config);
    ApplyEnvironment(env, config);
    // Has to come last, because only the merged settings show what is missing. The path serves
    // only to tell the user where the settings belong.
    Validate(path, config);
    return config;
}

StoreConfig LoadStoreConfig()
{
    // One snapshot of the environment serves both the path and the values, so the two cannot
    // disagree.
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    return LoadStoreConfig(StoreSettingsPath(env), env);
}

} // namespace svc
