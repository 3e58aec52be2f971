#include "kelvora/front/KisiTahsil.h"
#include "ui_KisiTahsil.h"

TKisiTahsil1::TKisiTahsil1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TKisiTahsil1)
{
    ui->setupUi(this);
}

TKisiTahsil1::~TKisiTahsil1()
{
    delete ui;
}
