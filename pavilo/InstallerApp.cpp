#include "pavilo/InstallerApp.h"

#include "pavilo/DetailSettingDialog.h"
#include "pavilo/Pavilo.h"
#include "pavilo/SelectOsDialog.h"

namespace pavilo {

InstallerApp::InstallerApp()
{
    resetRunState();
}

bool InstallerApp::InitInstance()
{
    SelectOsDialog os;
    while (os.showModal() == platform::ModalResult::Ok) {
        DetailSettingDialog detail;
        // Only Back (Cancel) returns to the system dialog, which detects again.
        if (detail.showModal() != platform::ModalResult::Cancel)
            break;
    }
    return false;
}

} // namespace pavilo
