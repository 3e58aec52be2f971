#pragma once
// The call log: line 1's signal level as a running graph, the log lines, and a test look-up
// of a typed number.
#include "platform/ui/Form.h"

namespace Ui {
class TLogForm1;
}

class TLogForm1 : public platform::Form {
    Q_OBJECT
public:
    explicit TLogForm1(QWidget* parent = nullptr);
    ~TLogForm1() override;

    Ui::TLogForm1* ui;

    // Appends one line to the log.
    void log(const QString& line);

    void Button2Click(); // "Çağrı Test"
};
