/*
 * Sets the application name and dialog title to "Ringvo", keeps the program running after its last
 * window closes, and installs the Turkish translation.
 */
#include "cidtester/Program.h"

#include "platform/ui/Dialogs.h"

#include <QApplication>

namespace cidtester {

void initialiseApplication()
{
    QApplication::setApplicationName(QStringLiteral("Ringvo"));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::Dialogs::setAppTitle(QStringLiteral("Ringvo"));
    platform::installTurkishTranslation();
}

} // namespace cidtester
