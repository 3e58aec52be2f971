#pragma once
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

namespace Ui {
class TSalonTan1;
}

class TSalonTan1 : public platform::Form {
    Q_OBJECT
public:
    explicit TSalonTan1(QWidget* parent = nullptr);
    ~TSalonTan1() override;

    Ui::TSalonTan1* ui;

    // On the main window's connection; other windows read it as a lookup list.
    platform::Query qSalonTanim1;
};
