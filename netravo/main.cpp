/*
 * Runs Form1 in a Qt event loop that ends only when the form emits unloaded, not when its windows
 * close.
 */
#include "netravo/Form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lanvia"));
    QApplication::setQuitOnLastWindowClosed(false);
    Form1 form;
    QObject::connect(&form, &Form1::unloaded, &app, [] { QCoreApplication::exit(0); });
    form.show();
    return app.exec();
}
