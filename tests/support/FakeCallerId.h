#pragma once
// A caller-ID control that raises its events when the test says so and answers Command() from
// what the test set; it can be made to fail.
#include "platform/callerid/CallerId.h"

#include <QStringList>

namespace test {

class FakeCallerId : public platform::ICIDv5 {
    Q_OBJECT
public:
    using platform::ICIDv5::ICIDv5;

    void Start() override { ++starts; }
    // Raises AppError(commandError) when it is set (for failingCommand only, when that is set).
    QString Command(const QString& name) override;

    void call(const QString& line, const QString& number, const QString& deviceId = QStringLiteral("SN1"),
              const QString& dateTime = QStringLiteral("01.03.2024 12:00:00"));
    // Up to eight levels; the rest "0".
    void levels(const QStringList& levels);
    void activate() { emit OnActivate(); }

    int starts = 0;
    QString model;
    QString serial;
    QString commandError;
    QString failingCommand; // the one name that fails; empty: every name
    QStringList commands; // every name asked, in order
};

} // namespace test
