#include "kelvora/backoffice/MasaTan.h"
#include "ui_MasaTan.h"

TMasaTan1::TMasaTan1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TMasaTan1)
{
    ui->setupUi(this);
}

TMasaTan1::~TMasaTan1()
{
    delete ui;
}
