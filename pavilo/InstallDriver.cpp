// The installation, run from the port dialog's Install on the open detail-setting dialog.
#include "pavilo/DetailSettingDialog.h"
#include "pavilo/Pavilo.h"
#include "pavilo/SelectPortDialog.h"
#include "platform/spooler/PrintSystem.h"
#include "ui_DetailSettingDialog.h"

namespace pavilo {

namespace {

// Shown without an error code when the Device value can neither be opened nor written.
const QString kRegistryFailed = QStringLiteral("错误：无法设置有关的注册表信息");
// The current user's key whose "Device" value names the default printer.
const QString kWindowsKey = QStringLiteral("Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows");

// A failed step stops the installation.
QString failure(const QString& step, int code)
{
    // Every step that ends the installation uses this closing line under the failed step and its
    // code.
    return failureText(step, code, QStringLiteral("The installation was stopped."));
}

} // namespace

bool DetailSettingDialog::InstallDriver(Environment env)
{
    // Without a live port dialog there is no port and no progress bar, so the method fails without
    // any message.
    SelectPortDialog* port = CurrentPortDialog.data();
    if (!port)
        return false;
    platform::PrintSystem& system = platform::PrintSystem::instance();
    // ChosenPort is taken from the port dialog first, so it holds that port even when a later step
    // fails.
    ChosenPort = port->PortName;
    const QString environment = spoolerEnvironment(env);
    const std::optional<QString> directory = system.getPrinterDriverDirectory(environment);

    const int row = ui->ModelList->currentIndex();
    // Checked before anything is copied; an empty model list gives -1 and lands here.
    if (row < 0 || row >= ModelTable().size()) {
        messageBox(QStringLiteral("Please select a printer model."));
        return false;
    }
    const Model& model = ModelTable().at(row);

    // Without the driver directory there is nowhere to copy to: nothing is installed, and
    // nothing is written anywhere else.
    if (!directory || directory->isEmpty()) {
        messageBox(failure(QStringLiteral("Finding the printer driver directory for \"%1\"").arg(environment),
                           directory ? platform::winerr::PathNotFound : system.lastError()));
        return false;
    }

    const QString source = sourceFolder(env);
    for (const DriverFile& file : driverFiles(model)) {
        // The first failed copy stops everything; files copied before it stay in the driver
        // directory.
        if (!system.copyFile(source + file.name, *directory + u'/' + file.name, false)) {
            messageBox(failure(QStringLiteral("Copying \"%1\" from \"%2\"").arg(file.name, source),
                               system.lastError()));
            return false;
        }
        // Entries marked -1 move nothing, so six files carry the bar from 10 to 60.
        if (file.progress >= 0)
            port->setProgress(file.progress);
    }

    if (!system.addPrinterDriver(driverRecord(model, env))) {
        messageBox(failure(QStringLiteral("Registering the printer driver \"%1\"").arg(model.driverName),
                           system.lastError()));
        return false;
    }
    port->setProgress(70);

    // A zero handle means the printer was not created.
    const quintptr printer = system.addPrinter(printerRecord(model, ChosenPort));
    if (!printer) {
        const int code = system.lastError();
        // PrinterAlreadyExists is the only failure after which the installation goes on.
        if (code != platform::winerr::PrinterAlreadyExists) {
            messageBox(failure(QStringLiteral("Creating the printer \"%1\" on the port \"%2\"")
                                   .arg(model.driverName, ChosenPort),
                               code));
            return false;
        }
        // The printer is there already, with its own port and settings; its driver has just
        // been renewed, so the installation goes on with it.
        messageBox(QStringLiteral("The printer \"%1\" exists already; it was not created again "
                                  "and keeps its own port.")
                       .arg(model.driverName));
    }
    port->setProgress(80);

    if (ui->DefaultPrinter->isChecked()) {
        // "Device" names the port the printer has: an existing printer kept its own.
        std::optional<QString> printerPort = ChosenPort;
        // A printer that already existed keeps its own port, which may differ from ChosenPort, so
        // it is read back from the spooler.
        if (!printer) {
            const std::optional<platform::PrinterInfo2> existing = system.getPrinter(model.driverName);
            printerPort = existing ? std::optional<QString>(existing->portName) : std::nullopt;
        }
        // Failing to read that port only skips the default-printer step; the installation still
        // succeeds.
        if (!printerPort) {
            messageBox(failureText(QStringLiteral("Reading the port of the printer \"%1\"").arg(model.driverName),
                                   system.lastError(), QStringLiteral("It was not made the default printer.")));
        } else if (const std::optional<int> key =
                       system.regOpenKeyEx(platform::RegRoot::CurrentUser, kWindowsKey, true)) {
            if (system.regSetValueEx(*key, QStringLiteral("Device"), deviceValue(model, *printerPort))
                != platform::winerr::Success)
                messageBox(kRegistryFailed);
            // The key is closed whether or not the write succeeded.
            system.regCloseKey(*key);
        } else {
            messageBox(kRegistryFailed);
        }
    }
    port->setProgress(90);
    port->setProgress(95);
    // Only a printer created here has a handle to close.
    if (printer)
        system.closePrinter(printer);
    system.sleep(500);
    port->setProgress(100);
    // True even when making the printer the default one failed, since that step only reports its
    // error.
    return true;
}

} // namespace pavilo
