#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TTahsilat1;
}

class TTahsilat1 : public platform::Form {
    Q_OBJECT
public:
    explicit TTahsilat1(QWidget* parent = nullptr);
    ~TTahsilat1() override;

    Ui::TTahsilat1* ui;
};
