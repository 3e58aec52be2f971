#include "kelvora/front/UrunSec.h"
#include "ui_UrunSec.h"

TUrunSec1::TUrunSec1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TUrunSec1)
{
    ui->setupUi(this);
}

TUrunSec1::~TUrunSec1()
{
    delete ui;
}
