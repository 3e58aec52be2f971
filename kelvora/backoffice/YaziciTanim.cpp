#include "kelvora/backoffice/YaziciTanim.h"
#include "ui_YaziciTanim.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"

TYaziciTanim1::TYaziciTanim1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TYaziciTanim1)
    , qYaziciTanim1(Menu1->ADOConnection1)
{
    ui->setupUi(this);
}

TYaziciTanim1::~TYaziciTanim1()
{
    delete ui;
}
