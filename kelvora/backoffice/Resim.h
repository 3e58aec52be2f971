#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TResim1;
}

class TResim1 : public platform::Form {
    Q_OBJECT
public:
    explicit TResim1(QWidget* parent = nullptr);
    ~TResim1() override;

    Ui::TResim1* ui;
};
