#pragma once
// A caller-ID device played in software, for the simulator tool and the tests: it speaks the
// line protocol on a local socket (one program at a time, others are answered BUSY) or on a
// pseudo-terminal reached through a symbolic link, as a serial device would be.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QLocalServer;
class QLocalSocket;
class QSocketNotifier;

namespace platform::callerid {

class CidSimulator : public QObject {
    Q_OBJECT
public:
    enum class Mode { Socket, Pty };

    // path: the socket file, or the link that will point at the pseudo-terminal.
    CidSimulator(Mode mode, const QString& path, QObject* parent = nullptr);
    ~CidSimulator() override;

    // The text a control is given to reach this device ("unix:..." or "serial:...").
    QString endpoint() const;
    Mode mode() const { return mode_; }

    // Plugging makes the device reachable; unplugging drops the program that holds it and
    // makes the device unreachable. False with errorString() when plugging failed.
    bool plug();
    void unplug();
    bool plugged() const { return plugged_; }
    QString errorString() const { return error_; }
    // Socket: a program is connected. Pty: always true while plugged.
    bool hasHost() const;

    // The identity it answers "IDENT?" with; a change is told to the host at once.
    void setIdentity(const QString& model, const QString& serial);
    QString model() const { return model_; }
    QString serial() const { return serial_; }

    // deviceId empty: the serial number; dateTime empty: the device sends none.
    void call(const QString& line, const QString& number, const QString& deviceId = {},
              const QString& dateTime = {}, const QString& other = {});
    // Up to eight level texts, sent as given (missing ones as "0").
    void sendLevels(const QStringList& levels);
    // Levels every ms milliseconds; 0 stops. Empty levels: a quiet line's 0..2 at random.
    void setLevelsEvery(int ms, const QStringList& levels = {});
    // Any line, as it stands (LF added when missing); for malformed input.
    void sendRaw(const QByteArray& line);

signals:
    void hostConnected();
    void hostDisconnected();
    void hostLine(const QString& line); // what the host sent
    void refusedBusy();                 // a second program was answered BUSY

private:
    void send(const QByteArray& bytes);
    void sendFields(const QStringList& fields);
    void hostBytes(const QByteArray& bytes);
    void newConnection();
    void ptyReadable();
    void closePty();
    void periodicLevels();

    Mode mode_;
    QString path_;
    bool plugged_ = false;
    QString error_;
    QString model_ = QStringLiteral("CID-4L");
    QString serial_ = QStringLiteral("SN100234");

    QLocalServer* server_ = nullptr;
    QPointer<QLocalSocket> client_;

    int master_ = -1;
    int slave_ = -1; // kept open so that the master sees no hang-up while no program listens
    QSocketNotifier* masterNotifier_ = nullptr;

    QByteArray inbuf_;
    QTimer levels_;
    QStringList fixedLevels_;
};

} // namespace platform::callerid
