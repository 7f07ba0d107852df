#pragma once
// Small helpers shared by the tests.
#include <QDir>
#include <QString>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace testsupport {

// Folder for outputs a person should look at (rendered pages, screenshots).
inline QString OutputDir()
{
    const QString dir = QStringLiteral(FRESCOLA_TEST_OUTPUT);
    QDir().mkpath(dir);
    return dir;
}

} // namespace testsupport
