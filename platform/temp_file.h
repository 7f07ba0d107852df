#pragma once
// Uniquely named temporary files that are deleted unless kept.
#include "platform/stream.h"

#include <QString>
#include <memory>

namespace plat {

class TempFile {
public:
    // Creates folder/prefix + unique characters + suffix, open for reading and writing. An empty
    // folder means the system's temporary folder. The file gets the given permissions (less the umask).
    // Raises when the folder is missing or not writable, or prefix/suffix hold a "/".
    static TempFile Create(const QString& folder, const QString& prefix, const QString& suffix,
                           int mode = 0600);

    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // Closes and deletes the file unless released.
    ~TempFile();

    const QString& Path() const { return FPath; }
    // The open stream; raises after CloseStream or Release.
    FileStream& Stream();
    // Closes the stream, reporting a failed close; the file stays until destruction.
    void CloseStream();
    // Closes the stream and keeps the file: the caller owns it from now on. Returns its path.
    QString Release();
    // Closes and deletes the file now.
    void Remove();

private:
    TempFile(QString path, std::unique_ptr<FileStream> stream);

    QString FPath;
    std::unique_ptr<FileStream> FStream;
    bool FOwned = false;
};

} // namespace plat
