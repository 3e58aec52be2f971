#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TUrunEkle1;
}

class TUrunEkle1 : public platform::Form {
    Q_OBJECT
public:
    explicit TUrunEkle1(QWidget* parent = nullptr);
    ~TUrunEkle1() override;

    Ui::TUrunEkle1* ui;
};
