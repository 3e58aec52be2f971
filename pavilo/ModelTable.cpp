/*
 * Holds the fixed table of receipt-printer models and derives from one model what its installation
 * needs: the files to copy with their progress marks, the driver and printer records for the
 * spooler, and the value that makes the printer the default one. Every model shares the TXKN
 * resource DLL base and the common unidriver files; txuniDependent changes only which dependent
 * files the driver record lists.
 */
#include "pavilo/ModelTable.h"

namespace pavilo {

namespace {

Model row(const char* driverName, const char* gpd, bool txuni)
{
    // The model names are plain ASCII, so Latin-1 conversion keeps them as written.
    const QString name = QString::fromLatin1(driverName);
    // The list shows each model under the name its printer gets, so what is picked is what
    // is installed.
    return Model{name, name, QString::fromLatin1(gpd), QStringLiteral("TXKN"), txuni};
}

} // namespace

const QList<Model>& ModelTable()
{
    // Built once on the first call; the returned reference stays valid for the rest of the
    // program.
    static const QList<Model> table{
        row("TX-K2(No Cut) Series", "TXK2nocut", false),
        row("TX-K2(Cut) Series", "TXK2cut", false),
        row("TX-K3(No Cut) Series", "TXK3nocut", false),
        row("TX-K3(Cut) Series", "TXK3cut", false),
        row("TX-K5 Series", "TXK5", false),
        row("TX-K5N Series", "TXK5N", true),
        row("TX-HK5 Series", "TXHK5", true),
        row("TX-FK5 Series", "TXFK5", true),
        row("TX-K7 Series", "TXK7", true),
        row("TX-LK2 Series", "TXLK2", false),
        row("TX-UK2 Series", "TXUK2", false),
        row("TX-UK5 Series", "TXUK5", true),
        row("TX-UK7 Series", "TXUK7", true),
        row("TX-HK7 Series", "TXHK7", true),
        row("TX-FK7 Series", "TXFK7", true),
        row("TX-UQ Series", "TXUQ", true),
        row("TX-HQ Series", "TXHQ", true),
        row("TX-QH Series", "TXQH", true),
        row("TX-QF Series", "TXQF", true),
    };
    return table;
}

// Needs at least two rows, and index 1 must stay the one the detail dialog selects at start.
QString InitialPrinterName()
{
    // The model the list starts on.
    return ModelTable().at(1).displayName;
}

QString spoolerEnvironment(Environment env)
{
    return env == Environment::X64 ? platform::PrintSystem::EnvX64 : platform::PrintSystem::EnvX86;
}

QString sourceFolder(Environment env)
{
    // Relative, backslash-separated folders; InstallDriver appends each file name to them as the
    // copy source.
    return env == Environment::X64 ? QStringLiteral("Printer Driver\\x64\\")
                                   : QStringLiteral("Printer Driver\\x86\\");
}

QList<DriverFile> driverFiles(const Model& model)
{
    // For "TX-K5 Series" the first two files are TXKN.DLL and TXK5.GPD; the other eight names are
    // the same for every model.
    return {
        {model.resourceDllBase + QStringLiteral(".DLL"), 10},
        {model.gpdBase + QStringLiteral(".GPD"), 20},
        {QStringLiteral("uniDRVui.DLL"), 30},
        {QStringLiteral("uniDRV.DLL"), -1},
        {QStringLiteral("UNIDRV.HLP"), 40},
        {QStringLiteral("UNIRES.DLL"), -1},
        {QStringLiteral("TTFSUB.GPD"), 50},
        {QStringLiteral("STDNAMES.GPD"), -1},
        {QStringLiteral("TXUNI.ini"), -1},
        {QStringLiteral("TXUNI.dll"), 60},
    };
}

platform::DriverInfo3 driverRecord(const Model& model, Environment env)
{
    platform::DriverInfo3 d;
    // Every model gets the same driver version, 2.
    d.version = 2;
    d.name = model.driverName;
    d.environment = spoolerEnvironment(env);
    d.driverPath = QStringLiteral("\\uniDRV.DLL");
    d.dataFile = u'\\' + model.gpdBase + QStringLiteral(".GPD");
    d.configFile = QStringLiteral("\\uniDRVui.DLL");
    d.helpFile = QStringLiteral("\\uniDRV.HLP");
    // A model with txuniDependent ends up with six dependent files (these three, the two TXUNI
    // files, then TXKN.DLL); any other model has four.
    d.dependentFiles = {QStringLiteral("\\ttfsub.GPD"), QStringLiteral("\\unires.DLL"),
                        QStringLiteral("\\stdnames.GPD")};
    if (model.txuniDependent)
        d.dependentFiles += {QStringLiteral("\\TXUNI.ini"), QStringLiteral("\\TXUNI.dll")};
    d.dependentFiles += model.resourceDllBase + QStringLiteral(".DLL");
    d.monitorName = QString(""); // an empty text, not an absent one
    d.defaultDataType = QStringLiteral("RAW");
    return d;
}

platform::PrinterInfo2 printerRecord(const Model& model, const QString& port)
{
    platform::PrinterInfo2 p;
    // The printer takes the driver's name, so installing the same model again names an existing
    // printer, the case InstallDriver continues through as PrinterAlreadyExists.
    p.printerName = model.driverName;
    p.portName = port;
    p.driverName = model.driverName;
    p.printProcessor = QStringLiteral("WinPrint");
    p.datatype = QStringLiteral("RAW");
    return p;
}

QString deviceValue(const Model& model, const QString& port)
{
    // For "TX-K5 Series" on a port P the value is "TX-K5 Series,winspool,P".
    return QStringLiteral("%1,%2,%3").arg(model.driverName, QStringLiteral("winspool"), port);
}

} // namespace pavilo
