#pragma once
// Reading files whose names come from outside (a project, a setting): only regular files are opened,
// and only up to a size cap, so that a name such as /dev/zero, a FIFO or a folder can neither hang the
// program nor make it read without end.
#include "platform/stream.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace plat {

// The whole content of a regular file of at most maxSize bytes. Raises an Exception naming the file
// when it is missing, is not a regular file, is larger than maxSize (also when it grows while being
// read) or cannot be read. Opening never blocks.
QByteArray ReadRegularFile(const QString& path, std::int64_t maxSize);
// The same, appending the content to dest at its position.
void ReadRegularFile(const QString& path, std::int64_t maxSize, Stream& dest);
// Raises as ReadRegularFile would for a file that is missing, not regular or larger than maxSize.
void CheckRegularFile(const QString& path, std::int64_t maxSize);

} // namespace plat
