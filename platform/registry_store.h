#pragma once
// The registry the program keeps its settings in, stored in settings files.
//
// Layout: one file per hive, <root>/<HIVE NAME>.reg.ini (e.g. HKEY_LOCAL_MACHINE.reg.ini), with one
// section per key named by the key's full path ("[Software\Corvane\Frescola\Project]"); the hive's
// root key is the section "[]". Creating a key also creates the sections of its missing parents.
// The root folder defaults to $XDG_CONFIG_HOME/Corvane (~/.config/Corvane when the variable is unset
// or not an absolute path).
//
// Values keep their type in the stored text: "s:" + text for strings, "i:" + decimal for integers.
// A stored value without either prefix (a file edited by hand) is a string. Characters the file cannot
// hold (line breaks, "%", and in names "=", brackets, ";", quotes, "@", blanks at the ends) are
// written as %XX; the empty value name is stored as "@".
//
// Key paths and value names are compared ignoring ASCII case. A path starting with "\" is absolute;
// any other is relative to the open key (or the root when none is open), as with the original's class.
//
// Reading across types: ReadString of an integer value gives its decimal text; ReadInteger of a string
// value raises "Invalid data type for '<name>'", and of a missing value "Failed to get data for '<name>'".
// ReadString of a missing value gives "".
//
// Every change is saved at once, atomically. Operations re-read the file when it changed on the disk
// (opening a key and every change always re-read it), so stores on the same hive see each other's
// saved writes. Writes from separate processes at the same moment are not merged.
#include "platform/ini_file.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <sys/types.h>

namespace plat {

enum class RegistryHive {
    HKEY_CLASSES_ROOT,
    HKEY_CURRENT_USER,
    HKEY_LOCAL_MACHINE,
    HKEY_USERS,
    HKEY_CURRENT_CONFIG
};

enum class RegistryDataType { None, String, Integer };

QString RegistryHiveName(RegistryHive hive);

class RegistryStore {
public:
    explicit RegistryStore(RegistryHive hive = RegistryHive::HKEY_CURRENT_USER,
                           const QString& rootFolder = DefaultRootFolder());

    static QString DefaultRootFolder();

    RegistryHive RootKey() const { return FHive; }
    // Switches the hive and closes the open key.
    void SetRootKey(RegistryHive hive);
    const QString& RootFolder() const { return FRootFolder; }
    QString FileName() const;
    // The open key's full path without a leading "\"; empty for the root.
    const QString& CurrentPath() const { return FCurrentPath; }

    // Opens the key, creating it (and its parents) when canCreate. False when it is missing and not to
    // be created, when the path is invalid (an empty part) or when the store cannot be read or written.
    bool OpenKey(const QString& key, bool canCreate);
    // Back to the hive's root.
    void CloseKey();
    bool KeyExists(const QString& key);
    // Deletes the key with its values and sub-keys; false when it does not exist or is the root.
    bool DeleteKey(const QString& key);
    // Copies the key with its values and sub-keys to a new path, which may already exist (values are
    // then overwritten). The source stays. False when the source does not exist.
    bool CopyKey(const QString& from, const QString& to);
    // Names of the open key's sub-keys, in the order they were created.
    QStringList GetKeyNames();
    bool HasSubKeys() { return !GetKeyNames().isEmpty(); }

    // Values of the open key.
    bool ValueExists(const QString& name);
    RegistryDataType GetDataType(const QString& name);
    QStringList GetValueNames();
    bool DeleteValue(const QString& name);
    QString ReadString(const QString& name);
    std::int32_t ReadInteger(const QString& name);
    // Raise "Failed to set data for '<name>'" when the open key no longer exists, and pass on the
    // save's error when the file cannot be written.
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, std::int32_t value);

private:
    struct FileStamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        std::int64_t size = 0;
        std::int64_t mtimeNs = 0;
        std::int64_t ctimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

    // The full path of a key argument, or false when it is invalid.
    bool Resolve(const QString& key, QString& path) const;
    bool Exists(const QString& path) const;
    // Reads the file again when it changed (always when forced).
    void Refresh(bool force);
    void Save();
    void CreatePath(const QString& path);
    // Stored text of a value of the open key, false when missing.
    bool StoredValue(const QString& name, QString& stored);
    void WriteStored(const QString& name, const QString& stored);
    FileStamp Stamp() const;

    RegistryHive FHive;
    QString FRootFolder;
    QString FCurrentPath;
    IniFile FIni;
    FileStamp FLoaded;
    bool FStale = true;
};

} // namespace plat
