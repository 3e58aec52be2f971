#include "kelvora/front/UrunSec.h"
#include "ui_UrunSec.h"

#include "kelvora/Forms.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/ui/Formatter.h"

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

void TUrunSec1::onShow()
{
    platform::Query& kart = SiparisForm1->qStokKart1;
    const bool has = kart.isActive() && kart.currentRow() >= 0;
    const auto text = [&](const char* n) {
        return has ? kart.fieldByName(QString::fromLatin1(n)).asString() : QString();
    };
    ui->cxDBTextEdit2->setText(text("OzelKod"));
    ui->cxDBTextEdit1->setText(text("Aciklama"));
    ui->cxCurrencyEdit1->setText(
        has ? platform::Formatter::money(kart.fieldByName(QStringLiteral("Fiyat1")).asFloat()) : QString());
}
