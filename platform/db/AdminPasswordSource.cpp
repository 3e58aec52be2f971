#include "platform/db/AdminPasswordSource.h"
#include "platform/os/Seam.h"

#include "platform/db/JetReader.h"

namespace platform {

AdminPasswordSource& AdminPasswordSource::instance()
{
    static JetAdminPasswordSource jet;
    return Seam<AdminPasswordSource>::get(jet);
}

AdminPasswordSource* AdminPasswordSource::setInstance(AdminPasswordSource* source)
{
    return Seam<AdminPasswordSource>::install(source);
}

JetAdminPasswordSource::JetAdminPasswordSource(QString path) : path_(std::move(path)) {}

QString JetAdminPasswordSource::password() const
{
    // In a process of its own: no file can crash the terminal at its login.
    return JetReader::firstRowText(path_, QStringLiteral("Kullanici"), QStringLiteral("Parola"));
}

} // namespace platform
