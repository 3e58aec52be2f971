#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TSiparisForm1;
}

class TSiparisForm1 : public platform::Form {
    Q_OBJECT
public:
    explicit TSiparisForm1(QWidget* parent = nullptr);
    ~TSiparisForm1() override;

    Ui::TSiparisForm1* ui;
};
