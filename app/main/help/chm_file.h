#pragma once
// Read access to a compiled help file: its pages, pictures and style sheets by path, and its
// default topic. Sizes from the file are bounded before anything is allocated.
#include <QByteArray>
#include <QString>
#include <memory>

struct chmFile;

class TChmFile {
public:
    // Null when the file cannot be opened as a compiled help file.
    static std::unique_ptr<TChmFile> Open(const QString& fileName);
    ~TChmFile();
    TChmFile(const TChmFile&) = delete;
    TChmFile& operator=(const TChmFile&) = delete;

    // An object by its path inside the file ("/Saving_your_logo.htm"); false when it is missing,
    // unreadable or larger than the limit.
    bool Read(const QString& path, QByteArray& data) const;
    bool Contains(const QString& path) const;
    // The page the file opens at ("/Introduction/Welcome.htm"), from its system data; empty when it
    // names none.
    QString DefaultTopic() const;

    static constexpr qint64 kMaxObjectBytes = 32 * 1024 * 1024;

private:
    explicit TChmFile(chmFile* handle) : FHandle(handle) {}
    chmFile* FHandle;
};
