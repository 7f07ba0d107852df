#pragma once
// Temporary files that are deleted unless kept. Unnamed ones (O_TMPFILE) leave nothing behind even
// when the process is killed; named ones are locked while open, so that a later run can tell the
// debris of a killed process from a file still in use.
#include "platform/stream.h"

#include <QString>
#include <memory>

namespace plat {

class TempFile {
public:
    // What an unnamed file becomes where the file system refuses unnamed files.
    enum class Fallback {
        Unlinked, // named, and the name removed at once: for a store nobody else opens
        Named,    // named until Link or destruction: for a file that will get a name of its own
    };

    // Creates folder/prefix + unique characters + suffix, open for reading and writing. An empty
    // folder means the system's temporary folder. The file gets the given permissions (less the umask).
    // Raises when the folder is missing or not writable, or prefix/suffix hold a "/".
    static TempFile Create(const QString& folder, const QString& prefix, const QString& suffix,
                           int mode = 0600);
    // An unnamed file in folder that the system frees when it is closed or the process dies; Path()
    // is empty, and the stream's path opens the file while it is open. Prefix and suffix name the
    // fallback file. Raises like Create.
    static TempFile CreateUnnamed(const QString& folder, const QString& prefix, const QString& suffix,
                                  int mode, Fallback fallback);

    // Removes folder/prefix + unique characters + suffix files of this user that no open TempFile of
    // a living process holds: what killed processes left. Anything else of the folder stays; errors
    // are ignored.
    static void RemoveStale(const QString& folder, const QString& prefix, const QString& suffix);

    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // Closes and deletes the file unless released.
    ~TempFile();

    // Empty while the file is unnamed.
    const QString& Path() const { return FPath; }
    // The open stream; raises after CloseStream or Release.
    FileStream& Stream();
    // Closes the stream, reporting a failed close; the file stays until destruction.
    void CloseStream();
    // Closes the stream and keeps the file: the caller owns it from now on. Returns its path.
    QString Release();
    // Hands the open stream over; an unnamed file goes with it, a named one is deleted as usual.
    std::unique_ptr<FileStream> TakeStream();
    // Closes and deletes the file now.
    void Remove();
    // False where the file system keeps no permissions (some removable media).
    bool SetPermissions(int mode);

    // Gives an unnamed file the name path, which then belongs to this object like a created one.
    // False when the name is taken; raises for other failures and for a named file.
    bool LinkAs(const QString& path);
    // An unnamed file gets a unique name in its folder (the prefix and suffix it was made with);
    // a named one keeps its name.
    void Name();

private:
    TempFile(QString folder, QString prefix, QString suffix, QString path,
             std::unique_ptr<FileStream> stream);

    QString FFolder, FPrefix, FSuffix;
    QString FPath;
    std::unique_ptr<FileStream> FStream;
    bool FOwned = false;
};

} // namespace plat
