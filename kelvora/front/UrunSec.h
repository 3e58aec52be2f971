#pragma once
// A read-only view of the order window's current product: group, name and price. Created with
// the other windows; nothing in the program shows it.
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

protected:
    void onShow() override;
};
