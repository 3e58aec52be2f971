#include "kelvora/backoffice/GenelTan.h"
#include "ui_GenelTan.h"

TGenelTan1::TGenelTan1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TGenelTan1)
{
    ui->setupUi(this);
}

TGenelTan1::~TGenelTan1()
{
    delete ui;
}
