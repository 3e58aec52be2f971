#include "kelvora/front/Login.h"
#include "ui_Login.h"

TLogin1::TLogin1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TLogin1)
{
    ui->setupUi(this);
}

TLogin1::~TLogin1()
{
    delete ui;
}
