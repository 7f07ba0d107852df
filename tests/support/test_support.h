#pragma once
// Small helpers shared by the tests.
#include <QDir>
#include <QString>

#include <cstdlib>

namespace testsupport {

// Folder for outputs a person should look at (rendered pages, screenshots).
inline QString OutputDir()
{
    const char* env = std::getenv("FRESCOLA_TEST_OUTPUT");
    QString dir = env ? QString::fromUtf8(env) : QDir::tempPath() + "/frescola-test-output";
    QDir().mkpath(dir);
    return dir;
}

inline QString DataDir()
{
    const char* env = std::getenv("FRESCOLA_TEST_DATA");
    return env ? QString::fromUtf8(env) : QString();
}

} // namespace testsupport
