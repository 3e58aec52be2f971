#include "kelvora/front/UrunEkle.h"
#include "ui_UrunEkle.h"

TUrunEkle1::TUrunEkle1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TUrunEkle1)
{
    ui->setupUi(this);
}

TUrunEkle1::~TUrunEkle1()
{
    delete ui;
}
