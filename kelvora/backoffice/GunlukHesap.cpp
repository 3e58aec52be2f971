#include "kelvora/backoffice/GunlukHesap.h"
#include "ui_GunlukHesap.h"

TGunlukHesap1::TGunlukHesap1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TGunlukHesap1)
{
    ui->setupUi(this);
}

TGunlukHesap1::~TGunlukHesap1()
{
    delete ui;
}
