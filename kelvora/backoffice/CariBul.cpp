#include "kelvora/backoffice/CariBul.h"
#include "ui_CariBul.h"

TCariBul1::TCariBul1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TCariBul1)
{
    ui->setupUi(this);
}

TCariBul1::~TCariBul1()
{
    delete ui;
}
