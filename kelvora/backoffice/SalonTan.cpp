#include "kelvora/backoffice/SalonTan.h"
#include "ui_SalonTan.h"

TSalonTan1::TSalonTan1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TSalonTan1)
{
    ui->setupUi(this);
}

TSalonTan1::~TSalonTan1()
{
    delete ui;
}
