// cidsim: a caller-ID device for the demo and for trying the programs without hardware.
//   cidsim [--unix PATH | --pty LINK] [--ident MODEL SERIAL] [--quiet]
// Without options it listens on the local socket where the control looks by default. Commands
// are read from standard input, one per line (type "help").
#include "platform/callerid/CIDv5.h"
#include "platform/callerid/CidSimulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <unistd.h>

using platform::callerid::CidSimulator;

namespace {

// Printed for "help" and for any command that is unknown or has the wrong arguments, and appended
// to the usage message when the program's own arguments are bad.
const char* Help = R"(commands:
  ident MODEL SERIAL        set the identity ("-" for an empty model: no device)
  call LINE NUMBER [DEVICEID] [DATETIME] [OTHER]
                            one incoming call (DATETIME as one word or "-" for none)
  level L1 .. L8            one set of signal levels, texts as given
  levels every MS [L1 .. L8] | levels off
                            periodic levels (without levels: a quiet line's 0..2)
  unplug | plug             take the device away and bring it back
  raw TEXT                  any line, sent as it stands
  sleep MS                  wait before the next command (for scripts)
  quit
)";

// Takes commands from standard input through the event loop instead of blocking reads, so the
// simulator keeps serving its endpoint while no input arrives.
class Console : public QObject {
public:
    Console(CidSimulator& sim, bool quiet)
        : sim_(sim)
        , quiet_(quiet)
    {
        // The notifier is a child of the console and is deleted with it; it fires whenever
        // standard input has bytes to read.
        auto* n = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(n, &QSocketNotifier::activated, this, [this, n] {
            char buf[4096];
            // One read may bring half a line or several lines at once, so the bytes are queued in
            // pending_ and run() splits them.
            const ssize_t r = ::read(STDIN_FILENO, buf, sizeof buf);
            // A negative result (read error) is handled like end of input; disabling the notifier
            // keeps it from firing again and again on a closed input.
            if (r <= 0) {
                n->setEnabled(false); // end of input: the device stays up until killed
                return;
            }
            pending_ += QByteArray(buf, static_cast<qsizetype>(r));
            run();
        });
    }

private:
    void say(const QString& s)
    {
        if (!quiet_)
            std::cout << s.toStdString() << std::endl;
    }

    // Runs the queued complete lines in order and stops at the first unfinished line or while a
    // sleep is running; whatever arrives in the meantime stays queued for the next call.
    void run()
    {
        while (!waiting_) {
            const qsizetype nl = pending_.indexOf('\n');
            if (nl < 0)
                return;
            const QString line = QString::fromUtf8(pending_.left(nl)).trimmed();
            // Drops the line together with its newline, so a trailing partial line waits for the
            // next read.
            pending_.remove(0, nl + 1);
            if (!line.isEmpty())
                command(line);
        }
    }

    void command(const QString& line)
    {
        QStringList w = line.split(u' ', Qt::SkipEmptyParts);
        // The trimmed line is never empty here, so w has a first word; only the verb is
        // lowercased, and arguments keep their case.
        const QString verb = w.takeFirst().toLower();
        const auto dash = [](const QString& s) { return s == QLatin1String("-") ? QString() : s; };
        if (verb == QLatin1String("ident") && w.size() == 2) {
            sim_.setIdentity(dash(w[0]), dash(w[1]));
            say(QStringLiteral("identity: %1 %2").arg(w[0], w[1]));
        } else if (verb == QLatin1String("call") && w.size() >= 2) {
            // Missing DEVICEID or DATETIME come back from value() as empty strings.
            sim_.call(w[0], w[1], w.value(2), dash(w.value(3)), w.mid(4).join(u' '));
            say(QStringLiteral("call on line %1 from %2").arg(w[0], w[1]));
        } else if (verb == QLatin1String("level") && !w.isEmpty()) {
            sim_.sendLevels(w);
        } else if (verb == QLatin1String("levels") && w.value(0) == QLatin1String("off")) {
            sim_.setLevelsEvery(0);
        } else if (verb == QLatin1String("levels") && w.value(0) == QLatin1String("every") && w.size() >= 2) {
            // A non-numeric MS turns into 0, the same value that "levels off" passes.
            sim_.setLevelsEvery(w[1].toInt(), w.mid(2));
        } else if (verb == QLatin1String("unplug")) {
            sim_.unplug();
            say(QStringLiteral("unplugged"));
        } else if (verb == QLatin1String("plug")) {
            // When plugging fails, the simulator's error text is printed instead.
            say(sim_.plug() ? QStringLiteral("plugged: %1").arg(sim_.endpoint()) : sim_.errorString());
        } else if (verb == QLatin1String("raw")) {
            // TEXT is cut from the original line after the first space, so its own spacing is
            // kept; "raw" alone has no space, and then the whole line is sent.
            sim_.sendRaw(line.mid(line.indexOf(u' ') + 1).toUtf8());
        } else if (verb == QLatin1String("sleep") && w.size() == 1) {
            // While waiting_ is set, run() returns at once and input only piles up; the timer
            // clears it and carries on with the queue.
            waiting_ = true;
            QTimer::singleShot(w[0].toInt(), this, [this] {
                waiting_ = false;
                run();
            });
        } else if (verb == QLatin1String("quit")) {
            // Makes app.exec() in main return 0.
            QCoreApplication::exit(0);
        } else {
            std::cout << Help << std::flush;
        }
    }

    CidSimulator& sim_;
    bool quiet_;
    QByteArray pending_;
    bool waiting_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    CidSimulator::Mode mode = CidSimulator::Mode::Socket;
    // Drops the first five characters of the default endpoint to get the path used in socket mode.
    QString path = platform::TCIDv5::defaultEndpoint().mid(5);
    QString model = QStringLiteral("CID-4L"), serial = QStringLiteral("SN100234");
    bool quiet = false;
    for (int i = 0; i < args.size(); ++i) {
        // An option whose value is missing falls through to the usage error and exit code 2.
        if (args[i] == QLatin1String("--unix") && i + 1 < args.size()) {
            mode = CidSimulator::Mode::Socket;
            path = args[++i];
        } else if (args[i] == QLatin1String("--pty") && i + 1 < args.size()) {
            mode = CidSimulator::Mode::Pty;
            path = args[++i];
        } else if (args[i] == QLatin1String("--ident") && i + 2 < args.size()) {
            model = args[++i];
            serial = args[++i];
        } else if (args[i] == QLatin1String("--quiet")) {
            quiet = true;
        } else {
            std::cerr << "usage: cidsim [--unix PATH | --pty LINK] [--ident MODEL SERIAL] [--quiet]\n" << Help;
            return 2;
        }
    }
    CidSimulator sim(mode, path);
    sim.setIdentity(model, serial);
    // The endpoint must exist before the event loop starts; if it cannot be opened, the program
    // exits with 1.
    if (!sim.plug()) {
        std::cerr << "cidsim: " << sim.errorString().toStdString() << std::endl;
        return 1;
    }
    // By default the device behaves as after "levels every 1000" with no texts.
    sim.setLevelsEvery(1000);
    if (!quiet) {
        std::cout << "cidsim: " << sim.endpoint().toStdString() << " (" << model.toStdString() << ", "
                  << serial.toStdString() << "); type help" << std::endl;
        // Connection notices are wired up only when output is not quiet.
        QObject::connect(&sim, &CidSimulator::hostConnected, [] { std::cout << "program connected" << std::endl; });
        QObject::connect(&sim, &CidSimulator::hostDisconnected, [] { std::cout << "program gone" << std::endl; });
        QObject::connect(&sim, &CidSimulator::refusedBusy, [] { std::cout << "second program refused (BUSY)" << std::endl; });
    }
    // The console lives on the stack until exec() returns.
    Console console(sim, quiet);
    return app.exec();
}
