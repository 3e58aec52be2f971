/*
 * Fills the window's three boxes from the order window's current product fields OzelKod, Aciklama
 * and Fiyat1 each time it is shown.
 */
#include "kelvora/front/UrunSec.h"
#include "ui_UrunSec.h"

#include "kelvora/Forms.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/db/Field.h"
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
    using platform::Field;
    const auto product = [](const char* n) { return SiparisForm1->currentProduct(QString::fromLatin1(n)); };
    ui->cxDBTextEdit2->setText(Field::toText(product("OzelKod")));
    ui->cxDBTextEdit1->setText(Field::toText(product("Aciklama")));
    const QVariant price = product("Fiyat1");
    // A null price leaves the box blank instead of showing a zero amount.
    ui->cxCurrencyEdit1->setText(price.isNull() ? QString() : platform::Formatter::money(Field::toFloat(price)));
}
