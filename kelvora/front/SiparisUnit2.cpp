#include "kelvora/front/SiparisUnit2.h"
#include "ui_SiparisUnit2.h"

TSiparisForm1::TSiparisForm1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TSiparisForm1)
{
    ui->setupUi(this);
}

TSiparisForm1::~TSiparisForm1()
{
    delete ui;
}
