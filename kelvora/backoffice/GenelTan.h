#pragma once
// The terminal's general settings (".\Kelvora.INI", section Tanimlar). The controls are the
// running values: the front of house reads them at the moment of use and keeps no copy.
#include "platform/ui/Form.h"

#include <QString>

namespace Ui {
class TGenelTan1;
}

class TGenelTan1 : public platform::Form {
    Q_OBJECT
public:
    // The section's keys as the settings window and the login read them, defaults filled in.
    struct Settings {
        QString kasa;
        QString ekranSure; // text: the box writes back what it shows
        QString depo;
        QString arabirim;
        QString tartiFlag;
        bool yazdir = true;
    };

    explicit TGenelTan1(QWidget* parent = nullptr);
    ~TGenelTan1() override;

    Ui::TGenelTan1* ui;

    static QString fileName();
    static QString section();
    static Settings readSettings();

    // "Kaydet": writes the six keys in their fixed order, then closes.
    void RzToolButton1Click();
    // "Vazgeç": closes without writing; the controls keep what was typed.
    void RzToolButton2Click();

protected:
    void onShow() override;
};
