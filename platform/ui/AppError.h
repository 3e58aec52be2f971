#pragma once
// The error classes that handlers raise and the error guard shows.
#include <QString>
#include <stdexcept>

namespace platform {

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Text that is no number where a number was needed.
class ConversionError : public AppError {
public:
    using AppError::AppError;
};

// Anything the database or its driver refused.
class DbError : public AppError {
public:
    using AppError::AppError;
};

// A file that could not be read or written.
class FileError : public AppError {
public:
    using AppError::AppError;
};

// A dataset write attempted while the dataset is not in edit or insert state.
class NotEditingError : public AppError {
public:
    using AppError::AppError;
};

} // namespace platform
