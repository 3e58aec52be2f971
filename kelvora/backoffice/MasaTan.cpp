#include "kelvora/backoffice/MasaTan.h"
#include "ui_MasaTan.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"

TMasaTan1::TMasaTan1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TMasaTan1)
    , qMasaTanim1(Menu1->ADOConnection1)
{
    ui->setupUi(this);
}

TMasaTan1::~TMasaTan1()
{
    delete ui;
}
