// Every test program runs headless in the programs' application object.
#include "FakeReportPrinter.h"
#include "LockAudit.h"
#include "ModalDriver.h"
#include "platform/db/JetReader.h"
#include "platform/ui/ErrorGuard.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    ::testing::InitGoogleTest(&argc, argv);
    // Every embedded connection of the tests is watched for checks made without holding.
    test::installLockAudit();
    platform::Application app(argc, argv);
    // The terminal finds its Jet reader beside itself; the tests, where the build put it.
    platform::JetReader::setHelperPath(QStringLiteral(KELVORA_JET_READER));
    testsupport::requireModalDrivers();
    // No test reaches a real printer: a test without printers of its own finds none.
    test::FakeReportPrinter noPrinters({}, {});
    return RUN_ALL_TESTS();
}
