#pragma once
// The application object: at start it runs the chain of dialogs (the system, the model, the
// port) and then lets the program end; there is no main window.
namespace pavilo {

class InstallerApp {
public:
    // A new run: nothing detected, no port chosen.
    InstallerApp();

    // Runs the chain; false, so that the program ends instead of waiting for events.
    bool InitInstance();
};

} // namespace pavilo
