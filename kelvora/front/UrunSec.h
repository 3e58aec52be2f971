#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TUrunSec1;
}

class TUrunSec1 : public platform::Form {
    Q_OBJECT
public:
    explicit TUrunSec1(QWidget* parent = nullptr);
    ~TUrunSec1() override;

    Ui::TUrunSec1* ui;
};
