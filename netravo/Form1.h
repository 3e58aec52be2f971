#pragma once
// The utility's one window: address and identifier entry, the print box and the command buttons
// that each send their bytes to the printer over a fresh TCP connection.
#include <QByteArray>
#include <QHostAddress>
#include <QWidget>

class QLineEdit;
class QTimer;

namespace Ui {
class Form1;
}

namespace netravo {
class PrinterLink;
}

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    Ui::Form1* ui;
    QTimer* Timer1;               // connect time-out
    netravo::PrinterLink* Netravo1;

    bool Connected = false;
    bool TimedOut = false;
    bool CurIpValid = true;
    bool NewIpValid = true;
    bool IdValid = true;
    QByteArray IpCmd;             // 1F 1B 1F 91 00 "IP"
    QByteArray IdCmd;             // 1F 1B 1F 91 00 "ID"
    QByteArray NewIp;             // 4 bytes
    QByteArray NewId;             // 6 bytes, the first always 0
    QByteArray CurIp;             // 4 bytes: where commands connect to

    // Where "P80NV.bin" is read from; the program's own folder unless set.
    void setLogoFolder(const QString& folder) { logoFolder_ = folder; }
    QString logoFolder() const;
    // How long a connect attempt may take, and how long the printer may take to accept data.
    void setConnectWaitMs(int ms) { connectWaitMs_ = ms; }
    void setWriteWaitMs(int ms) { writeWaitMs_ = ms; }

    // The printer's address, rebuilt from the decimal parts of the last good current address.
    QHostAddress printerAddress() const;
    // The print box as the printer gets it: CR LF line ends, one byte per character (cp1254).
    QByteArray printBoxBytes() const;
    bool isBusy() const { return busy_; }

    // The checks run when a box loses the focus.
    void checkCurIP();
    void checkSetIP();
    void checkID();

signals:
    // The window was closed for good; the program ends with it.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class BusyScope;

    void startUp();
    void message(const QString& text);
    bool Connect_printer(bool announceSuccess = false);
    bool sendData(const QByteArray& data);
    void endCommand();
    void runCommand(const QByteArray& data);
    bool sendSetting(bool valid, const QString& refused, QLineEdit* box, const QString& question,
                     const QByteArray& prefix, const QByteArray& value);

    void cmdConnect_Click();
    void cmdSetIP_Click();
    void cmdID_Click();
    void Command3_Click();
    void Command6_Click();
    void Command8_Click();

    void focusBack(QLineEdit* box);

    QString logoFolder_;
    int connectWaitMs_ = 3000;
    int writeWaitMs_ = 10000;
    bool busy_ = false;
    bool closePending_ = false;
    bool refocusing_ = false;
    bool unloaded_ = false;
};
