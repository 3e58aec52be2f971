// Test: the caller-ID device tester.
#include "cidtester/Program.h"
#include "cidtester/Unit1.h"
#include "cidtester/Unit2.h"
#include "platform/ui/ErrorGuard.h"

// Form1 is created before Form2.
int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    cidtester::initialiseApplication();
    cidtester::Form1 = new cidtester::TForm1;
    cidtester::Form2 = new cidtester::TForm2;
    // Closing the main window ends the event loop with code 0, even if the diagram window is still
    // open.
    QObject::connect(cidtester::Form1, &cidtester::TForm1::finished, &app, [] { QCoreApplication::exit(0); });
    cidtester::Form1->show();
    const int rc = app.exec();
    // Both windows are deleted in reverse order of creation, after the loop has ended.
    delete cidtester::Form2;
    delete cidtester::Form1;
    return rc;
}
