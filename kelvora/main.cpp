#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "platform/ui/ErrorGuard.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    kelvora::initialiseApplication();
    // An error while the windows are made is shown, and the program ends.
    if (!platform::guarded([] {
            kelvora::createForms();
            Menu1->showMaximized();
        })) {
        kelvora::destroyForms();
        return 0;
    }
    platform::guarded([&] { app.exec(); });
    kelvora::destroyForms();
    return 0;
}
