#pragma once
// The port monitors' own small dialogs: a new port's name or address, and a port's settings
// (serial line, parallel retry time, network address).
#include "platform/spooler/PrintSystem.h"
#include "platform/ui/DialogForm.h"

#include <QJsonObject>
#include <QStringList>

#include <optional>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace platform {

struct NewPort {
    QString name;
    QString description;
    QJsonObject settings;
};

class PortMonitorDialog : public DialogForm {
    Q_OBJECT
public:
    enum class Kind {
        LocalName,  // "Local Port": a new port's name
        TcpAdd,     // "Standard TCP/IP Port": a new port's address, name and number
        Serial,     // a COM port's line settings
        Parallel,   // an LPT port's retry time
        Tcp,        // a network port's address and number
    };

    PortMonitorDialog(QWidget* owner, Kind kind, QString portName, QStringList existingPorts,
                      QJsonObject settings);

    // The monitor's dialog for a new port; nothing when the user cancelled.
    static std::optional<NewPort> askNewPort(QWidget* owner, const QString& monitor,
                                             const QStringList& existingPorts);
    // The port's configuration; false when cancelled. A port with nothing to configure says so.
    static bool askSettings(QWidget* owner, const PortInfo2& port, QJsonObject& settings);

    Kind kind() const { return kind_; }
    QString portName() const;
    QJsonObject settings() const;

    QLineEdit* PortName = nullptr;   // LocalName, TcpAdd (editable); Tcp (read-only)
    QLineEdit* Address = nullptr;    // TcpAdd, Tcp
    QSpinBox* PortNumber = nullptr;  // TcpAdd, Tcp
    QComboBox* BaudRate = nullptr;   // Serial
    QComboBox* DataBits = nullptr;
    QComboBox* Parity = nullptr;
    QComboBox* StopBits = nullptr;
    QComboBox* FlowControl = nullptr;
    QSpinBox* RetrySeconds = nullptr; // Parallel
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void okCommand() override;

private:
    QComboBox* addChoice(QFormLayout* form, const QString& label, const char* name,
                         const QStringList& items, const QString& current);
    bool refuse(const QString& text);

    Kind kind_;
    QStringList existing_;
    QJsonObject settings_;
    bool nameFollowsAddress_ = true;
};

} // namespace platform
