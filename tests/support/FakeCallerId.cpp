/*
 * Records every command name before deciding to fail, so tests also see commands that threw;
 * call() and levels() only emit the ICIDv5 signals.
 */
#include "FakeCallerId.h"

#include "platform/ui/AppError.h"

namespace test {

QString FakeCallerId::Command(const QString& name)
{
    commands << name;
    if (!commandError.isEmpty() && (failingCommand.isEmpty() || failingCommand == name))
        throw platform::AppError(commandError);
    if (name == QLatin1String("devicemodel"))
        return model;
    if (name == QLatin1String("serial"))
        return serial;
    return {};
}

void FakeCallerId::call(const QString& line, const QString& number, const QString& deviceId,
                        const QString& dateTime)
{
    emit OnCallerID(deviceId, line, number, dateTime, QString());
}

void FakeCallerId::levels(const QStringList& l)
{
    // Missing levels become "0"; entries past the eighth are ignored.
    const auto at = [&](int i) { return i < l.size() ? l[i] : QStringLiteral("0"); };
    emit OnSignalA(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
}

} // namespace test
