#include "kelvora/backoffice/GarsonTan.h"
#include "ui_GarsonTan.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"

TGarsonTan1::TGarsonTan1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TGarsonTan1)
    , qGarson1(Menu1->ADOConnection1)
{
    ui->setupUi(this);
}

TGarsonTan1::~TGarsonTan1()
{
    delete ui;
}
