#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TGunlukHesap1;
}

class TGunlukHesap1 : public platform::Form {
    Q_OBJECT
public:
    explicit TGunlukHesap1(QWidget* parent = nullptr);
    ~TGunlukHesap1() override;

    Ui::TGunlukHesap1* ui;
};
