#pragma once
// Saving without risk to the previous file: the new content goes to a temporary file in the target's
// folder, is flushed to the disk and then renamed over the target in one step. On any failure the
// temporary file is removed and the target stays as it was.
#include "platform/stream.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace plat {

// Calls writer with a stream positioned at 0 of the new, empty content. A link as target is followed,
// so the file it points to is replaced and the link stays. A replaced file keeps its permissions; a
// new one gets the usual ones (0666 less the umask). Failures of the save itself raise an Exception
// "Cannot save "<path>": <reason>"; an exception thrown by the writer passes on unchanged.
void SaveFileAtomically(const QString& path, const std::function<void(Stream&)>& writer);
void WriteFileAtomically(const QString& path, const QByteArray& data);

// The same for a file that must not exist yet: the finished content appears under the name in one step
// and an existing file (or a link, a folder, anything of that name) is never replaced. Returns false,
// writing nothing, when the name is taken; raises like SaveFileAtomically for other failures.
bool CreateFileAtomically(const QString& path, const std::function<void(Stream&)>& writer);

} // namespace plat
