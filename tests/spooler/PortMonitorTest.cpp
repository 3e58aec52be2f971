// Adding and configuring ports through the monitors' own dialogs, typed into as a user would.
#include "platform/spooler/PortMonitorDialog.h"
#include "platform/spooler/PrintSystem.h"

#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::onModal;

namespace {

// Each test gets a fresh temporary folder holding the print system's state. It also gets a
// scripted-dialogs object that answers message boxes in the order they are queued, and `verify()`
// checks that every queued prompt was shown.
class PortMonitorTest : public ::testing::Test {
protected:
    // A failed enumeration yields an empty list rather than stopping the test, so any comparison
    // against the expected names simply fails.
    QStringList portNames()
    {
        QStringList names;
        for (const PortInfo2& p : sys.enumPorts().value_or(QList<PortInfo2>{}))
            names += p.name;
        return names;
    }
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void expectRefusal(const QString& caption, const QString& text)
    {
        // A refusal is a warning box with only an OK button, answered with OK.
        dialogs.expectAsk(caption, text, DlgAnswer::Ok, DlgIcon::Warning, DlgButtons::Ok);
    }

    QTemporaryDir dir;
    PrintSystem sys{dir.path()};
    testsupport::ScriptedDialogs dialogs;
    // Lists the ports a fresh system reports, in order. Tests compare against this list to show
    // that exactly one port, or none, was added.
    const QStringList seeded{"LPT1:", "LPT2:", "LPT3:", "COM1:", "COM2:", "COM3:", "COM4:", "FILE:"};
};

// Both refusals are queued in the order they must appear. The first comes from pressing OK with
// the name box empty. The second comes from "com1:", which the system treats as a duplicate of the
// seeded "COM1:", so the duplicate check ignores case. The message quotes the name as it was
// typed.
TEST_F(PortMonitorTest, LocalPortIsAddedUnderTheTypedName)
{
    expectRefusal("Port Name", "Enter a port name.");
    expectRefusal("Port Name", "The port \"com1:\" already exists.");
    // The callback drives the dialog while it is modal, and that dialog is opened by the `addPort`
    // call below.
    auto driver = onModal<PortMonitorDialog>([&](PortMonitorDialog& d) {
        EXPECT_EQ(d.kind(), PortMonitorDialog::Kind::LocalName);
        QTest::mouseClick(d.OkButton, Qt::LeftButton);
        type(d.PortName, "com1:");
        // Return acts like the OK button. After the refusal is answered, the dialog must still be
        // open for the next attempt.
        QTest::keyClick(d.PortName, Qt::Key_Return);
        EXPECT_TRUE(d.isModalOpen());
        // The surrounding spaces are trimmed off: the expected port list contains "/dev/usb/lp0"
        // without them.
        type(d.PortName, " /dev/usb/lp0 ");
        QTest::mouseClick(d.OkButton, Qt::LeftButton);
    });
    // The monitor name is matched regardless of case, so "local port" selects the "Local Port"
    // monitor.
    EXPECT_TRUE(sys.addPort(nullptr, "local port"));
    EXPECT_EQ(portNames(), seeded + QStringList{"/dev/usb/lp0"});
    // The new port is appended after the seeded ones, so it is the last one enumerated.
    const PortInfo2 added = sys.enumPorts()->last();
    EXPECT_EQ(added.description, "Local Port");
    EXPECT_EQ(added.monitorName, "Local Port");
    dialogs.verify();
}

TEST_F(PortMonitorTest, NetworkPortIsNamedAfterItsAddress)
{
    // Only one refusal is expected, for the out-of-range octet 256. The second OK succeeds.
    expectRefusal("Add Standard TCP/IP Printer Port", "Enter a valid printer name or IP address.");
    auto driver = onModal<PortMonitorDialog>([&](PortMonitorDialog& d) {
        EXPECT_EQ(d.kind(), PortMonitorDialog::Kind::TcpAdd);
        type(d.Address, "10.0.0.256");
        // The port name follows the address as it is typed, with the prefix "IP_", even while the
        // address is still invalid.
        EXPECT_EQ(d.PortName->text(), "IP_10.0.0.256");
        QTest::mouseClick(d.OkButton, Qt::LeftButton);
        type(d.Address, "10.0.0.25");
        EXPECT_EQ(d.PortName->text(), "IP_10.0.0.25");
        d.PortNumber->setValue(9101);
        QTest::mouseClick(d.OkButton, Qt::LeftButton);
    });
    EXPECT_TRUE(sys.addPort(nullptr, PrintSystem::TcpMonitor));
    EXPECT_EQ(portNames().last(), "IP_10.0.0.25");
    EXPECT_EQ(sys.enumPorts()->last().description, "Standard TCP/IP Port");
    // Settings are kept as JSON under the port's name. They hold both the address and the chosen
    // port number.
    const QJsonObject s = sys.portSettings("IP_10.0.0.25");
    EXPECT_EQ(s.value("Address").toString(), "10.0.0.25");
    EXPECT_EQ(s.value("PortNumber").toInt(), 9101);
    dialogs.verify();
}

TEST_F(PortMonitorTest, AddressChecks)
{
    struct Case {
        const char* address;
        bool valid;
    };
    // As the table shows: a single-label name such as "PRN" passes. Three parts, five parts, an
    // octet above 255, a space, a leading hyphen, an empty label and a four-digit part all fail.
    const Case cases[] = {
        {"192.168.1.20", true}, {"printer-1.local", true}, {"PRN", true},
        {"1.2.3", false},       {"1.2.3.4.5", false},      {"300.1.1.1", false},
        {"", false},            {"bad host", false},       {"-x", false},
        {"a..b", false},        {"1.2.3.0004", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Valid addresses must close the dialog without any prompt, so a refusal is queued only
        // for invalid ones.
        if (!c.valid)
            expectRefusal("Add Standard TCP/IP Printer Port", "Enter a valid printer name or IP address.");
        bool closed = false;
        auto driver = onModal<PortMonitorDialog>([&](PortMonitorDialog& d) {
            type(d.Address, QString::fromLatin1(c.address));
            // The port name is filled in so that only the address decides the outcome.
            type(d.PortName, "P");
            QTest::mouseClick(d.OkButton, Qt::LeftButton);
            // Whether the dialog closed is recorded before Cancel is pressed. Cancel is needed to
            // end the modal loop so that `askNewPort` returns.
            closed = !d.isModalOpen();
            if (!closed)
                QTest::mouseClick(d.CancelButton, Qt::LeftButton);
        });
        // Calls the dialog directly, so no port is added. It returns a value only when OK was
        // accepted.
        const std::optional<NewPort> port = PortMonitorDialog::askNewPort(nullptr, PrintSystem::TcpMonitor, {});
        EXPECT_EQ(closed, c.valid);
        EXPECT_EQ(port.has_value(), c.valid);
        // Verifying inside the loop ties a missing or extra prompt to the address that caused it.
        dialogs.verify();
    }
}

TEST_F(PortMonitorTest, CancelledOrRefusedAddsNothing)
{
    {
        auto driver = onModal<PortMonitorDialog>([](PortMonitorDialog& d) {
            QTest::keyClicks(d.PortName, "NEW:");
            // Escape cancels the dialog, which makes `addPort` report `Cancelled`.
            QTest::keyClick(d.PortName, Qt::Key_Escape);
        });
        EXPECT_FALSE(sys.addPort(nullptr, PrintSystem::LocalMonitor));
        EXPECT_EQ(sys.lastError(), winerr::Cancelled);
    }
    // An unknown monitor fails with its own error. No dialog is driven here.
    EXPECT_FALSE(sys.addPort(nullptr, "USB Monitor"));
    EXPECT_EQ(sys.lastError(), winerr::UnknownPortMonitor);
    // The injected fault makes the next local-port add fail with that error.
    sys.setFault("AddPort", winerr::AccessDenied);
    EXPECT_FALSE(sys.addPort(nullptr, PrintSystem::LocalMonitor));
    EXPECT_EQ(sys.lastError(), winerr::AccessDenied);
    // None of the three failed attempts changed the port list.
    EXPECT_EQ(portNames(), seeded);
}

TEST_F(PortMonitorTest, PortSettingsAreKeptPerPort)
{
    {
        auto driver = onModal<PortMonitorDialog>([](PortMonitorDialog& d) {
            EXPECT_EQ(d.kind(), PortMonitorDialog::Kind::Serial);
            // COM ports open the serial dialog, with a baud rate of 9600 until changed.
            EXPECT_EQ(d.BaudRate->currentText(), "9600");
            d.BaudRate->setCurrentText("19200");
            d.FlowControl->setCurrentText("Hardware");
            QTest::mouseClick(d.OkButton, Qt::LeftButton);
        });
        EXPECT_TRUE(sys.configurePort(nullptr, "COM2:"));
    }
    EXPECT_EQ(sys.portSettings("COM2:").value("BaudRate").toInt(), 19200);
    EXPECT_EQ(sys.portSettings("COM2:").value("FlowControl").toString(), "Hardware");
    // Data bits were not touched, yet they are stored as 8. The dialog's defaults are kept along
    // with the edited values.
    EXPECT_EQ(sys.portSettings("COM2:").value("DataBits").toInt(), 8);
    // Settings are per port: configuring COM2 leaves COM1 with none.
    EXPECT_TRUE(sys.portSettings("COM1:").isEmpty());
    {
        // Shown again with what was kept; Cancel keeps it.
        auto driver = onModal<PortMonitorDialog>([](PortMonitorDialog& d) {
            // The dialog reopens with the stored values, not the defaults.
            EXPECT_EQ(d.BaudRate->currentText(), "19200");
            d.BaudRate->setCurrentText("300");
            QTest::mouseClick(d.CancelButton, Qt::LeftButton);
        });
        // Cancel returns false and discards the edit to 300.
        EXPECT_FALSE(sys.configurePort(nullptr, "COM2:"));
        EXPECT_EQ(sys.lastError(), winerr::Cancelled);
    }
    EXPECT_EQ(sys.portSettings("COM2:").value("BaudRate").toInt(), 19200);
    {
        auto driver = onModal<PortMonitorDialog>([](PortMonitorDialog& d) {
            EXPECT_EQ(d.kind(), PortMonitorDialog::Kind::Parallel);
            // LPT ports open the parallel dialog, whose retry setting starts at 90.
            EXPECT_EQ(d.RetrySeconds->value(), 90);
            d.RetrySeconds->setValue(15);
            QTest::mouseClick(d.OkButton, Qt::LeftButton);
        });
        EXPECT_TRUE(sys.configurePort(nullptr, "LPT3:"));
    }
    EXPECT_EQ(sys.portSettings("LPT3:").value("TransmissionRetry").toInt(), 15);

    // FILE: has nothing to configure. It shows an information box, yet `configurePort` still
    // returns true.
    dialogs.expectAsk("Local Port", "There are no options for this port that can be configured.",
                      DlgAnswer::Ok, DlgIcon::Information, DlgButtons::Ok);
    EXPECT_TRUE(sys.configurePort(nullptr, "FILE:"));
    // An unknown name and an empty name both fail with `UnknownPort`, and no dialog is shown.
    EXPECT_FALSE(sys.configurePort(nullptr, "LPT9:"));
    EXPECT_EQ(sys.lastError(), winerr::UnknownPort);
    EXPECT_FALSE(sys.configurePort(nullptr, ""));
    EXPECT_EQ(sys.lastError(), winerr::UnknownPort);
    dialogs.verify();
}

} // namespace
