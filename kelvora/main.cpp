#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvora"));
    QApplication::setQuitOnLastWindowClosed(false);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Kelvora"));
    w.showMaximized();
    return app.exec();
}
