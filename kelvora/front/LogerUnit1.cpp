#include "kelvora/front/LogerUnit1.h"
#include "ui_LogerUnit1.h"

TLogForm1::TLogForm1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TLogForm1)
{
    ui->setupUi(this);
}

TLogForm1::~TLogForm1()
{
    delete ui;
}
