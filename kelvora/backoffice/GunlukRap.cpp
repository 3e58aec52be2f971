#include "kelvora/backoffice/GunlukRap.h"
#include "ui_GunlukRap.h"

TGunlukSatis1::TGunlukSatis1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TGunlukSatis1)
{
    ui->setupUi(this);
}

TGunlukSatis1::~TGunlukSatis1()
{
    delete ui;
}
