#include "kelvora/backoffice/SalonTan.h"
#include "ui_SalonTan.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"

TSalonTan1::TSalonTan1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TSalonTan1)
    , qSalonTanim1(Menu1->ADOConnection1)
{
    ui->setupUi(this);
}

TSalonTan1::~TSalonTan1()
{
    delete ui;
}
