#include "kelvora/backoffice/CariKart.h"
#include "ui_CariKart.h"

TCariKart1::TCariKart1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TCariKart1)
{
    ui->setupUi(this);
}

TCariKart1::~TCariKart1()
{
    delete ui;
}
