#include "platform/db/AdminPasswordSource.h"

#include "platform/db/JetFile.h"

namespace platform {

namespace {
AdminPasswordSource* installed = nullptr;
}

AdminPasswordSource& AdminPasswordSource::instance()
{
    static JetAdminPasswordSource jet;
    return installed ? *installed : jet;
}

AdminPasswordSource* AdminPasswordSource::setInstance(AdminPasswordSource* source)
{
    AdminPasswordSource* before = installed;
    installed = source;
    return before;
}

JetAdminPasswordSource::JetAdminPasswordSource(QString path) : path_(std::move(path)) {}

QString JetAdminPasswordSource::password() const
{
    return JetFile::firstRowText(path_, QStringLiteral("Kullanici"), QStringLiteral("Parola"));
}

} // namespace platform
