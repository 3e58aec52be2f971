#include "kelvora/backoffice/CariGrupTan.h"
#include "ui_CariGrupTan.h"

TCariGrupTan1::TCariGrupTan1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TCariGrupTan1)
{
    ui->setupUi(this);
}

TCariGrupTan1::~TCariGrupTan1()
{
    delete ui;
}
