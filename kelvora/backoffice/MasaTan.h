#pragma once
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

namespace Ui {
class TMasaTan1;
}

class TMasaTan1 : public platform::Form {
    Q_OBJECT
public:
    explicit TMasaTan1(QWidget* parent = nullptr);
    ~TMasaTan1() override;

    Ui::TMasaTan1* ui;

    // On the main window's connection; other windows read it as a lookup list.
    platform::Query qMasaTanim1;
};
