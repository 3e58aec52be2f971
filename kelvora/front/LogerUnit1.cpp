/*
 * Shows a log whose graph is set up once in the constructor and whose text grows through log().
 * Its test button hands the click to SiparisForm1's Button2Click, so that window must exist.
 */
#include "kelvora/front/LogerUnit1.h"
#include "ui_LogerUnit1.h"

#include "kelvora/Forms.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/ui/ErrorGuard.h"

TLogForm1::TLogForm1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TLogForm1)
{
    ui->setupUi(this);
    ui->PerformanceGraph1->setGridSize(5);
    ui->PerformanceGraph1->setGradient(50);
    ui->PerformanceGraph1->setGridLines(false);
    platform::connectGuarded(ui->Button2, &QPushButton::clicked, this, &TLogForm1::Button2Click);
}

TLogForm1::~TLogForm1()
{
    delete ui;
}

void TLogForm1::log(const QString& line) { ui->Memo1->appendPlainText(line); }

void TLogForm1::Button2Click() { SiparisForm1->Button2Click(); }
