/*
 * Creates the application object, sets the organization, application name and version, keeps the
 * process alive when windows close, sets the dialog title and window icon, then runs the
 * installer's InitInstance.
 */
#include "pavilo/InstallerApp.h"
#include "pavilo/Pavilo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    QCoreApplication::setOrganizationName(pavilo::VersionRecord::CompanyName);
    QCoreApplication::setApplicationName(QStringLiteral("Pavilo"));
    QCoreApplication::setApplicationVersion(QStringLiteral("7.0.0.0"));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::Dialogs::setAppTitle(pavilo::Caption);
    QApplication::setWindowIcon(pavilo::applicationIcon());
    pavilo::InstallerApp installer;
    installer.InitInstance();
    // No event loop is run here, and the exit status is 0 whatever InitInstance did.
    return 0;
}
