#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TGunlukSatis1;
}

class TGunlukSatis1 : public platform::Form {
    Q_OBJECT
public:
    explicit TGunlukSatis1(QWidget* parent = nullptr);
    ~TGunlukSatis1() override;

    Ui::TGunlukSatis1* ui;
};
