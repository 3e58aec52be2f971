#pragma once
// The receipt-printer models the installer knows, and the records and files of one model's
// installation.
#include "platform/spooler/PrintSystem.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pavilo {

struct Model {
    QString displayName;      // shown in the model list and the Printer Name box
    QString driverName;       // also the printer's name
    QString gpdBase;
    QString resourceDllBase;
    bool txuniDependent;      // the TXUNI plug-in files are among the dependent files
};

// The 19 models in the order of the model list.
const QList<Model>& ModelTable();
// What the Printer Name box shows until a model is picked.
QString InitialPrinterName();

enum class Environment { X86, X64 };
// "Windows NT x86" or "Windows x64".
QString spoolerEnvironment(Environment env);
// "Printer Driver\x86\" or "Printer Driver\x64\", under the current directory.
QString sourceFolder(Environment env);

// One file to copy, and the progress to show after it (-1: none).
struct DriverFile {
    QString name;
    int progress;
};
// The ten files in the order they are copied; the TXUNI files are copied for every model.
QList<DriverFile> driverFiles(const Model& model);

// The driver record, as the spooler gets it: the file names keep their leading backslash.
platform::DriverInfo3 driverRecord(const Model& model, Environment env);
platform::PrinterInfo2 printerRecord(const Model& model, const QString& port);
// The value that makes the printer the user's default printer: "name,winspool,port".
QString deviceValue(const Model& model, const QString& port);

} // namespace pavilo
