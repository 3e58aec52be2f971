#include "kelvora/front/Tahsilat.h"
#include "ui_Tahsilat.h"

TTahsilat1::TTahsilat1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TTahsilat1)
{
    ui->setupUi(this);
}

TTahsilat1::~TTahsilat1()
{
    delete ui;
}
