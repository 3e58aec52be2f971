#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TMasaTan1;
}

class TMasaTan1 : public platform::Form {
    Q_OBJECT
public:
    explicit TMasaTan1(QWidget* parent = nullptr);
    ~TMasaTan1() override;

    Ui::TMasaTan1* ui;
};
