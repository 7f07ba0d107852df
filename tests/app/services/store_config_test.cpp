/*
 * Checks how the store settings are put together from an ini file and a set of environment
 * variables, and where that file is looked for. The fixture writes a settings file with chosen
 * permissions into a temporary folder, and the loader gets its path together with a hand-built
 * environment, so the variables of the test process play no part. Failures are read through a
 * helper that turns the exception into its message, which lets the tests check what the user is
 * told and what must not appear there.
 */
#include "app/services/store_config.h"
#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Mixes what the parser has to cope with: both comment signs, LF and CRLF line ends, blanks around
// "=", and names in another case. The Endpoint under [Other] comes first and must not be taken.
// The secret contains "/" and "+", which have to come through unchanged.
const char kSettings[] = "; content store\n"
                         "[Other]\n"
                         "Endpoint=wrong.example\n"
                         "[ContentStore]\r\n"
                         "endpoint = store.example:8080\r\n"
                         "SCHEME=https\n"
                         "# the pair\n"
                         "AccessKey=AKIDFILEKEY000000001\n"
                         "SecretKey=file/secret+key0123456789abcdefghijklmn\n";

// An empty result means that loading succeeded, so a check for some text in the message also fails
// when no exception was thrown.
QString ErrorOf(const QString& path, const QProcessEnvironment& env)
{
    try {
        svc::LoadStoreConfig(path, env);
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

class StoreConfigTest : public ::testing::Test {
protected:
    QString Write(const QByteArray& content, mode_t mode)
    {
        const QString path = dir.filePath(QStringLiteral("ContentStore.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        // The mode is set after writing, because the one given at creation would be narrowed by
        // the umask. The modes used here all leave the owner read and write access, so the next
        // call can overwrite the file.
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(StoreConfigTest, PrivateFileIsRead)
{
    const svc::StoreConfig config = svc::LoadStoreConfig(Write(kSettings, 0600), QProcessEnvironment());
    EXPECT_EQ(config.Host, QStringLiteral("store.example:8080"));
    // The loader adds "://" to the scheme, so it can be put directly in front of the host.
    EXPECT_EQ(config.Scheme, QStringLiteral("https://"));
    EXPECT_EQ(config.AccessKey, QStringLiteral("AKIDFILEKEY000000001"));
    EXPECT_EQ(config.SecretKey, QStringLiteral("file/secret+key0123456789abcdefghijklmn"));
}

TEST_F(StoreConfigTest, FileOthersCanReachIsRefused)
{
    // Besides 0644, each mode grants one right to one class: read or write, for the group or for
    // others. Being writable is refused just like being readable.
    for (mode_t mode : {0644, 0640, 0604, 0620, 0602}) {
        SCOPED_TRACE(mode);
        const QString path = Write(kSettings, mode);
        const QString error = ErrorOf(path, QProcessEnvironment());
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("other users"))) << error.toStdString();
        // The message names the file but must not quote its contents, since it may end up on the
        // screen or in a log.
        EXPECT_FALSE(error.contains(QStringLiteral("secret+key"))) << error.toStdString();
    }
}

TEST_F(StoreConfigTest, EnvironmentWinsOverTheFile)
{
    // The access key is left out on purpose: each value is chosen separately, so this one still
    // comes from the file while the other three are overridden.
    QProcessEnvironment env;
    env.insert(QStringLiteral("FRESCOLA_STORE_ENDPOINT"), QStringLiteral("127.0.0.1:9000"));
    env.insert(QStringLiteral("FRESCOLA_STORE_SCHEME"), QStringLiteral("http"));
    env.insert(QStringLiteral("FRESCOLA_STORE_SECRET_KEY"), QStringLiteral("env-secret"));
    const svc::StoreConfig config = svc::LoadStoreConfig(Write(kSettings, 0600), env);
    EXPECT_EQ(config.Host, QStringLiteral("127.0.0.1:9000"));
    EXPECT_EQ(config.Scheme, QStringLiteral("http://"));
    EXPECT_EQ(config.AccessKey, QStringLiteral("AKIDFILEKEY000000001"));
    EXPECT_EQ(config.SecretKey, QStringLiteral("env-secret"));

    // Without a file the environment alone is enough.
    env.insert(QStringLiteral("FRESCOLA_STORE_ACCESS_KEY"), QStringLiteral("AKIDENVKEY0000000001"));
    EXPECT_EQ(svc::LoadStoreConfig(dir.filePath(QStringLiteral("absent.ini")), env).AccessKey,
              QStringLiteral("AKIDENVKEY0000000001"));
}

TEST_F(StoreConfigTest, BadOrMissingValuesAreNamed)
{
    const QString absent = dir.filePath(QStringLiteral("absent.ini"));
    QProcessEnvironment env;
    // An absent file is no error by itself. What counts is which values remain unset, and they are
    // named together in one message, along with the path where they could be supplied.
    EXPECT_TRUE(ErrorOf(absent, env).contains(QStringLiteral("Endpoint, AccessKey, SecretKey missing")));
    EXPECT_TRUE(ErrorOf(absent, env).contains(absent));

    // This set is complete, and each case below spoils one value in a copy of it, so the error can
    // only come from that value.
    env.insert(QStringLiteral("FRESCOLA_STORE_ENDPOINT"), QStringLiteral("store.example"));
    env.insert(QStringLiteral("FRESCOLA_STORE_ACCESS_KEY"), QStringLiteral("AKID"));
    env.insert(QStringLiteral("FRESCOLA_STORE_SECRET_KEY"), QStringLiteral("s"));
    // The access key is sent inside a request header, where a line break would start a header of
    // its own.
    const struct {
        const char* var;
        const char* value;
        const char* error;
    } cases[] = {
        {"FRESCOLA_STORE_SCHEME", "ftp", "neither http nor https"},
        {"FRESCOLA_STORE_ENDPOINT", "store.example/evil", "not a host name"},
        {"FRESCOLA_STORE_ACCESS_KEY", "AKID\r\nX-Injected: 1", "access key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.var);
        QProcessEnvironment bad = env;
        bad.insert(QString::fromLatin1(c.var), QString::fromLatin1(c.value));
        EXPECT_TRUE(ErrorOf(absent, bad).contains(QString::fromLatin1(c.error)))
            << ErrorOf(absent, bad).toStdString();
    }
}

TEST(StoreSettingsPath, UserConfigFolderUnlessChosen)
{
    QProcessEnvironment env;
    EXPECT_EQ(svc::StoreSettingsPath(env),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  QStringLiteral("/Corvane/Frescola/ContentStore.ini"));
    env.insert(QStringLiteral("FRESCOLA_STORE_SETTINGS"), QStringLiteral("/elsewhere/store.ini"));
    EXPECT_EQ(svc::StoreSettingsPath(env), QStringLiteral("/elsewhere/store.ini"));
}

} // namespace
