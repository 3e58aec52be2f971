#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TKisiTahsil1;
}

class TKisiTahsil1 : public platform::Form {
    Q_OBJECT
public:
    explicit TKisiTahsil1(QWidget* parent = nullptr);
    ~TKisiTahsil1() override;

    Ui::TKisiTahsil1* ui;
};
