#pragma once
// Where the administrator password comes from; replaceable so that tests need no database file.
#include <QString>

namespace platform {

class AdminPasswordSource {
public:
    virtual ~AdminPasswordSource() = default;
    // The administrator password; NULL or no row reads as empty text. A file that cannot be
    // read: DbError.
    virtual QString password() const = 0;

    // The installed source, or the Jet file "Sirket.MDB" in the working directory when none is.
    static AdminPasswordSource& instance();
    // Installs source (nullptr: the Jet file again) and returns the one installed before.
    static AdminPasswordSource* setInstance(AdminPasswordSource* source);
};

// The first row's "Parola" of table "Kullanici" in a Jet file, read afresh on every call by the
// Jet reader's helper process.
class JetAdminPasswordSource : public AdminPasswordSource {
public:
    explicit JetAdminPasswordSource(QString path = QStringLiteral("Sirket.MDB"));
    QString password() const override;

private:
    QString path_;
};

// A fixed password for tests.
class FixedAdminPasswordSource : public AdminPasswordSource {
public:
    explicit FixedAdminPasswordSource(QString password) : password_(std::move(password)) {}
    QString password() const override { return password_; }
    void set(const QString& password) { password_ = password; }

private:
    QString password_;
};

} // namespace platform
