/*
 * Edits the terminal's general settings in the Tanimlar section of the INI file. The constructor
 * loads the six keys into the controls through readSettings, with a default for each missing key.
 * "Kaydet" writes the keys back and closes; "Vazgeç" closes without writing. fileName, section and
 * readSettings are static, so the settings can be read without opening the window.
 */
#include "kelvora/backoffice/GenelTan.h"
#include "ui_GenelTan.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "platform/ini/ProfileFile.h"
#include "platform/ui/ErrorGuard.h"

TGenelTan1::TGenelTan1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TGenelTan1)
{
    ui->setupUi(this);
    // Both buttons run through connectGuarded, so an error thrown by a write is shown instead of
    // escaping the click.
    platform::connectGuarded(ui->RzToolButton1, &QToolButton::clicked, this,
                             &TGenelTan1::RzToolButton1Click);
    platform::connectGuarded(ui->RzToolButton2, &QToolButton::clicked, this,
                             &TGenelTan1::RzToolButton2Click);

    // The controls start from the file's values, or the defaults where a key is missing.
    const Settings s = readSettings();
    ui->cxComboBox1->setCurrentText(s.kasa);
    ui->cxSpinEdit1->setText(s.ekranSure);
    ui->cxTextEdit1->setText(s.arabirim);
    ui->cxTextEdit3->setText(s.tartiFlag);
    ui->cxCheckBox1->setChecked(s.yazdir);
    ui->cxComboBox2->setCurrentText(s.depo);
}

TGenelTan1::~TGenelTan1()
{
    delete ui;
}

QString TGenelTan1::fileName()
{
    return QStringLiteral(".\\Kelvora.INI");
}

QString TGenelTan1::section()
{
    return QStringLiteral("Tanimlar");
}

TGenelTan1::Settings TGenelTan1::readSettings()
{
    const platform::ProfileFile ini(fileName());
    const QString sec = section();
    Settings s;
    // Defaults apply key by key: a file lacking only EkranSure yields "5" for it, while the other
    // keys keep the file's values.
    s.kasa = ini.readString(sec, QStringLiteral("Kasa"), QStringLiteral("Merkez Kasa"));
    s.ekranSure = ini.readString(sec, QStringLiteral("EkranSure"), QStringLiteral("5"));
    s.depo = ini.readString(sec, QStringLiteral("Depo"), QStringLiteral("Merkez Depo"));
    s.arabirim = ini.readString(sec, QStringLiteral("Arabirim"), QStringLiteral("dmveskomssql.exe"));
    s.tartiFlag = ini.readString(sec, QStringLiteral("TartiFlag"), QStringLiteral("27"));
    // The print flag is read as a boolean and is on when the key is absent.
    s.yazdir = ini.readBool(sec, QStringLiteral("Yazdir"), true);
    return s;
}

void TGenelTan1::RzToolButton1Click()
{
    platform::ProfileFile ini(fileName());
    const QString sec = section();
    // A failed write stops here: the later keys stay as they were and the window stays open.
    ini.writeString(sec, QStringLiteral("Kasa"), ui->cxComboBox1->currentText());
    ini.writeString(sec, QStringLiteral("EkranSure"), ui->cxSpinEdit1->text());
    ini.writeString(sec, QStringLiteral("Arabirim"), ui->cxTextEdit1->text());
    ini.writeString(sec, QStringLiteral("TartiFlag"), ui->cxTextEdit3->text());
    ini.writeBool(sec, QStringLiteral("Yazdir"), ui->cxCheckBox1->isChecked());
    ini.writeString(sec, QStringLiteral("Depo"), ui->cxComboBox2->currentText());
    close();
}

void TGenelTan1::RzToolButton2Click()
{
    close();
}

void TGenelTan1::onShow()
{
    // Centres only over a main window that exists and is showing; otherwise the window keeps its
    // own position.
    if (Menu1 && Menu1->isVisible()) {
        QRect r = geometry();
        r.moveCenter(Menu1->geometry().center());
        move(r.topLeft());
    }
}
