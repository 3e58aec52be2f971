#include "kelvora/backoffice/Resim.h"
#include "ui_Resim.h"

TResim1::TResim1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TResim1)
{
    ui->setupUi(this);
}

TResim1::~TResim1()
{
    delete ui;
}
