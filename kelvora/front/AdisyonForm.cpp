#include "kelvora/front/AdisyonForm.h"
#include "ui_AdisyonForm.h"

TAdisyonForm1::TAdisyonForm1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TAdisyonForm1)
{
    ui->setupUi(this);
}

TAdisyonForm1::~TAdisyonForm1()
{
    delete ui;
}
