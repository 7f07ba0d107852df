/*
 * Loads a library from one given folder, turns a failed load into a null pointer and ties the
 * handle to the object's lifetime, so addresses from Symbol must not be used once the object is
 * destroyed.
 */
#include "platform/shared_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace plat {

std::unique_ptr<SharedLibrary> SharedLibrary::Load(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty())
        return nullptr;
    const QString path = QDir(QFileInfo(folder).absoluteFilePath()).filePath(fileName);
    // RTLD_NOW makes a library with unresolved functions fail here rather than at a first call.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

SharedLibrary::~SharedLibrary()
{
    dlclose(FHandle);
}

void* SharedLibrary::Symbol(const char* name) const
{
    return dlsym(FHandle, name);
}

QString ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (fuzz targets, early start-up).
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.symLinkTarget()).absolutePath();
}

} // namespace plat
