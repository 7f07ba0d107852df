#pragma once
// Failures carry their message text; the application shows it, the engine never logs it.
#include <QString>

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}
    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

// Raised by the raster formats and the image filer.
class ERasterError : public Exception {
public:
    using Exception::Exception;
};

// Raised when a colour value cannot be read.
class EColorError : public Exception {
public:
    using Exception::Exception;
};
