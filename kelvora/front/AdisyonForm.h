#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TAdisyonForm1;
}

class TAdisyonForm1 : public platform::Form {
    Q_OBJECT
public:
    explicit TAdisyonForm1(QWidget* parent = nullptr);
    ~TAdisyonForm1() override;

    Ui::TAdisyonForm1* ui;
};
