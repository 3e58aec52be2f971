/*
 * Runs a modal dialog that adds a spooler port or configures an existing one. The constructor
 * builds the fields for one of five kinds, filling them from a settings JSON object and falling
 * back to defaults. okCommand() checks the entries and writes them into a copy of those settings.
 * The settings are replaced, and the dialog closes with Ok, only when every check passes.
 * askNewPort() and askSettings() choose the kind from the monitor and the port name, then run the
 * dialog. Keys the chosen kind does not show are carried through unchanged.
 */
#include "platform/spooler/PortMonitorDialog.h"

#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace platform {

namespace {

const QString kNothingToConfigure =
    QStringLiteral("There are no options for this port that can be configured.");

// Matches COM followed by digits and an optional colon, in any case: "com3:" matches, "COM" does
// not.
bool isSerial(const QString& port)
{
    static const QRegularExpression re(QStringLiteral("^COM[0-9]+:?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(port).hasMatch();
}

bool isParallel(const QString& port)
{
    static const QRegularExpression re(QStringLiteral("^LPT[0-9]+:?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(port).hasMatch();
}

// A dotted IPv4 address of four decimal parts, or a host name.
bool validAddress(const QString& text)
{
    static const QRegularExpression dotted(QStringLiteral("^[0-9.]+$"));
    if (dotted.match(text).hasMatch()) {
        const QStringList parts = text.split(u'.');
        if (parts.size() != 4)
            return false;
        for (const QString& p : parts) {
            bool ok = false;
            if (p.isEmpty() || p.size() > 3 || p.toInt(&ok) > 255 || !ok)
                return false;
        }
        return true;
    }
    // Host labels are 1 to 63 letters, digits or hyphens and may not start or end with a hyphen;
    // the whole name is at most 253 characters. Empty text fails both checks.
    static const QRegularExpression host(QStringLiteral(
        "^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return text.size() <= 253 && host.match(text).hasMatch();
}

QString title(PortMonitorDialog::Kind kind)
{
    switch (kind) {
    case PortMonitorDialog::Kind::LocalName: return QStringLiteral("Port Name");
    case PortMonitorDialog::Kind::TcpAdd: return QStringLiteral("Add Standard TCP/IP Printer Port");
    case PortMonitorDialog::Kind::Serial: return QStringLiteral("Port Settings");
    case PortMonitorDialog::Kind::Parallel: return QStringLiteral("Configure LPT Port");
    case PortMonitorDialog::Kind::Tcp: return QStringLiteral("Configure Standard TCP/IP Port");
    }
    // Reached only for a value outside the enum, which gets an empty title.
    return {};
}

} // namespace

PortMonitorDialog::PortMonitorDialog(QWidget* owner, Kind kind, QString portName,
                                     QStringList existingPorts, QJsonObject settings)
    : DialogForm(owner), kind_(kind), existing_(std::move(existingPorts)), settings_(std::move(settings))
{
    setWindowTitle(title(kind));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);

    // Each helper gives its widget the object name passed in and adds it as a labelled row.
    auto addSpin = [&](const QString& label, const char* name, int lo, int hi, int value) {
        auto* spin = new QSpinBox(this);
        spin->setObjectName(QString::fromLatin1(name));
        spin->setRange(lo, hi);
        spin->setValue(value);
        form->addRow(label, spin);
        return spin;
    };
    auto addLine = [&](const QString& label, const char* name, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(255);
        form->addRow(label, edit);
        return edit;
    };

    switch (kind) {
    case Kind::LocalName:
        PortName = addLine(QStringLiteral("Enter a port name:"), "PortName", portName);
        break;
    case Kind::TcpAdd:
    case Kind::Tcp:
        // For Tcp the existing name sits read-only above the address. For TcpAdd it is editable
        // and follows the address.
        if (kind == Kind::Tcp) {
            PortName = addLine(QStringLiteral("Port Name:"), "PortName", portName);
            PortName->setReadOnly(true);
        }
        Address = addLine(QStringLiteral("Printer Name or IP Address:"), "Address",
                          settings_.value("Address").toString());
        if (kind == Kind::TcpAdd) {
            PortName = addLine(QStringLiteral("Port Name:"), "PortName", portName);
            // The name follows the address, as "IP_<address>", until the user types one.
            connect(Address, &QLineEdit::textChanged, this, [this](const QString& text) {
                if (nameFollowsAddress_)
                    PortName->setText(text.trimmed().isEmpty() ? QString()
                                                               : QStringLiteral("IP_") + text.trimmed());
            });
            connect(PortName, &QLineEdit::textEdited, this, [this] { nameFollowsAddress_ = false; });
        }
        PortNumber = addSpin(QStringLiteral("Port Number:"), "PortNumber", 1, 65535,
                             settings_.value("PortNumber").toInt(9100));
        break;
    case Kind::Serial: {
        // Only shown: PortName stays null for serial ports, so portName() returns "".
        auto* port = new QLineEdit(portName, this);
        port->setReadOnly(true);
        form->addRow(QStringLiteral("Port:"), port);
        // Saved values are turned into text to be looked up in the fixed lists.
        BaudRate = addChoice(form, QStringLiteral("Bits per second:"), "BaudRate",
                             {"110", "300", "1200", "2400", "4800", "9600", "14400", "19200",
                              "38400", "57600", "115200"},
                             QString::number(settings_.value("BaudRate").toInt(9600)));
        DataBits = addChoice(form, QStringLiteral("Data bits:"), "DataBits", {"5", "6", "7", "8"},
                             QString::number(settings_.value("DataBits").toInt(8)));
        Parity = addChoice(form, QStringLiteral("Parity:"), "Parity",
                           {"Even", "Odd", "None", "Mark", "Space"},
                           settings_.value("Parity").toString(QStringLiteral("None")));
        StopBits = addChoice(form, QStringLiteral("Stop bits:"), "StopBits", {"1", "1.5", "2"},
                             settings_.value("StopBits").toString(QStringLiteral("1")));
        FlowControl = addChoice(form, QStringLiteral("Flow control:"), "FlowControl",
                                {"Xon / Xoff", "Hardware", "None"},
                                settings_.value("FlowControl").toString(QStringLiteral("None")));
        break;
    }
    case Kind::Parallel:
        RetrySeconds = addSpin(QStringLiteral("Transmission Retry (seconds):"), "RetrySeconds", 1,
                               999, settings_.value("TransmissionRetry").toInt(90));
        break;
    }

    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    outer->addWidget(buttons);
    connect(OkButton, &QPushButton::clicked, this, [this] { giveOkCommand(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { giveCancelCommand(); });
    setMinimumWidth(360);
}

QComboBox* PortMonitorDialog::addChoice(QFormLayout* form, const QString& label, const char* name,
                                        const QStringList& items, const QString& current)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    // A saved value missing from the list falls back to the first item: a BaudRate of 250000 shows
    // as "110".
    const int at = box->findText(current);
    box->setCurrentIndex(at < 0 ? 0 : at);
    form->addRow(label, box);
    return box;
}

QString PortMonitorDialog::portName() const
{
    return PortName ? PortName->text().trimmed() : QString();
}

QJsonObject PortMonitorDialog::settings() const
{
    return settings_;
}

bool PortMonitorDialog::refuse(const QString& text)
{
    Dialogs::instance().ask(windowTitle(), text, DlgIcon::Warning, DlgButtons::Ok);
    return false;
}

void PortMonitorDialog::okCommand()
{
    // Works on a copy, so a refused OK leaves settings_ untouched and keeps the dialog open.
    QJsonObject s = settings_;
    switch (kind_) {
    case Kind::LocalName:
    case Kind::TcpAdd:
    case Kind::Tcp: {
        // Only the TCP kinds create Address, so a LocalName port stores no address.
        if (Address) {
            const QString address = Address->text().trimmed();
            if (!validAddress(address)) {
                refuse(QStringLiteral("Enter a valid printer name or IP address."));
                Address->setFocus();
                return;
            }
            s.insert("Address", address);
            s.insert("PortNumber", PortNumber->value());
            s.insert("Protocol", QStringLiteral("RAW"));
        }
        // The Tcp name is read-only and is not checked. For new ports, an empty name or a name
        // matching an existing one in any case ("com1" against "COM1") is refused.
        if (kind_ != Kind::Tcp) {
            const QString name = portName();
            if (name.isEmpty()) {
                refuse(QStringLiteral("Enter a port name."));
                PortName->setFocus();
                return;
            }
            for (const QString& e : existing_)
                if (e.compare(name, Qt::CaseInsensitive) == 0) {
                    refuse(QStringLiteral("The port \"%1\" already exists.").arg(name));
                    PortName->setFocus();
                    return;
                }
        }
        break;
    }
    case Kind::Serial:
        s.insert("BaudRate", BaudRate->currentText().toInt());
        s.insert("DataBits", DataBits->currentText().toInt());
        s.insert("Parity", Parity->currentText());
        // Stop bits stay text because "1.5" is not an integer.
        s.insert("StopBits", StopBits->currentText());
        s.insert("FlowControl", FlowControl->currentText());
        break;
    case Kind::Parallel:
        s.insert("TransmissionRetry", RetrySeconds->value());
        break;
    }
    settings_ = s;
    setModalResult(ModalResult::Ok);
}

std::optional<NewPort> PortMonitorDialog::askNewPort(QWidget* owner, const QString& monitor,
                                                     const QStringList& existingPorts)
{
    // The monitor name is compared in any case. Any other monitor gets a local-name dialog and is
    // stored under LocalMonitor.
    const bool tcp = monitor.compare(PrintSystem::TcpMonitor, Qt::CaseInsensitive) == 0;
    // Starts from empty settings, so a new TCP port shows port 9100 and a blank address.
    PortMonitorDialog dialog(owner, tcp ? Kind::TcpAdd : Kind::LocalName, QString(), existingPorts, {});
    if (dialog.showModal() != ModalResult::Ok)
        return std::nullopt;
    return NewPort{dialog.portName(), tcp ? PrintSystem::TcpMonitor : PrintSystem::LocalMonitor,
                   dialog.settings()};
}

bool PortMonitorDialog::askSettings(QWidget* owner, const PortInfo2& port, QJsonObject& settings)
{
    // The TCP monitor wins over the name pattern, so a TCP port named "COM1" still gets the Tcp
    // dialog. Otherwise "LPT1:" gives Parallel.
    Kind kind;
    if (port.monitorName.compare(PrintSystem::TcpMonitor, Qt::CaseInsensitive) == 0)
        kind = Kind::Tcp;
    else if (isSerial(port.name))
        kind = Kind::Serial;
    else if (isParallel(port.name))
        kind = Kind::Parallel;
    else {
        // Ports with nothing to set only get a notice. True is returned with settings unchanged.
        Dialogs::instance().ask(port.monitorName, kNothingToConfigure, DlgIcon::Information,
                                DlgButtons::Ok);
        return true;
    }
    PortMonitorDialog dialog(owner, kind, port.name, {}, settings);
    // Cancel returns false and leaves the caller's settings as they were.
    if (dialog.showModal() != ModalResult::Ok)
        return false;
    settings = dialog.settings();
    return true;
}

} // namespace platform
