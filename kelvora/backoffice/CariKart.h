#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TCariKart1;
}

class TCariKart1 : public platform::Form {
    Q_OBJECT
public:
    explicit TCariKart1(QWidget* parent = nullptr);
    ~TCariKart1() override;

    Ui::TCariKart1* ui;
};
