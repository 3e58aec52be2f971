#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TYaziciTanim1;
}

class TYaziciTanim1 : public platform::Form {
    Q_OBJECT
public:
    explicit TYaziciTanim1(QWidget* parent = nullptr);
    ~TYaziciTanim1() override;

    Ui::TYaziciTanim1* ui;
};
