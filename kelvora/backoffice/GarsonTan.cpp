#include "kelvora/backoffice/GarsonTan.h"
#include "ui_GarsonTan.h"

TGarsonTan1::TGarsonTan1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TGarsonTan1)
{
    ui->setupUi(this);
}

TGarsonTan1::~TGarsonTan1()
{
    delete ui;
}
