#include "kelvora/backoffice/YaziciTanim.h"
#include "ui_YaziciTanim.h"

TYaziciTanim1::TYaziciTanim1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TYaziciTanim1)
{
    ui->setupUi(this);
}

TYaziciTanim1::~TYaziciTanim1()
{
    delete ui;
}
