#pragma once
#include "platform/db/Query.h"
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

    // On the main window's connection; other windows read it as a lookup list.
    platform::Query qYaziciTanim1;
};
