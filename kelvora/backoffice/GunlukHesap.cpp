/*
 * Runs the daily accounts dialog. The constructor wires the buttons and binds qHesapRap to
 * frReport1. Each show centres the dialog and, through FormShow, resets the period and refills the
 * waiter list. "Rapor" computes the sums into sums_, turns them into the one-row qHesapRap, and
 * shows the prepared report; an empty result stops with a message instead.
 */
#include "kelvora/backoffice/GunlukHesap.h"
#include "ui_GunlukHesap.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/DailyDialogs.h"
#include "kelvora/front/Kelvo.h"
#include "platform/ui/ComboList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Formatter.h"

TGunlukHesap1::TGunlukHesap1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TGunlukHesap1)
    , ADOQuery1(Menu1->ADOConnection1)
    , qHesapRap(Menu1->ADOConnection1)
{
    ui->setupUi(this);
    // The dialog keeps its designed size and cannot be resized.
    setFixedSize(size());
    kelvora::keepTypedText(ui->cxComboBox2);
    kelvora::setUpDialogButtons(ui->RzDialogButtons1, this, [this] { RzDialogButtons1ClickOk(); },
                                [this] { RzDialogButtons1ClickCancel(); });
    // IndTop is displayed in the money format wherever the report prints it.
    qHesapRap.setDisplayFormat(QStringLiteral("IndTop"), platform::Formatter::MoneyFormat);
    frReport1.setTitle(QStringLiteral("Günlük Hesap"));
    frReport1.setPrintIfEmpty(false);
    frReport1.setDataset(QStringLiteral("frHesapRap"), &qHesapRap);
}

TGunlukHesap1::~TGunlukHesap1()
{
    delete ui;
}

void TGunlukHesap1::onShow()
{
    kelvora::centreOver(this, Menu1);
    // FormShow runs under the guard, so a failed waiter read is shown and the window still opens.
    platform::guarded([this] { FormShow(); });
}

void TGunlukHesap1::FormShow()
{
    kelvora::setTodayPeriod(ui->cxDateEdit1, ui->cxDateEdit2);
    platform::refillList(ui->cxComboBox2, kelvora::data::waiterCodes(ADOQuery1));
}

kelvora::data::ReportPeriod TGunlukHesap1::period() const
{
    return kelvora::readPeriod(ui->cxDateEdit1, ui->cxDateEdit2, ui->cxComboBox2);
}

void TGunlukHesap1::RzDialogButtons1ClickOk()
{
    if (prepareReport())
        frReport1.ShowPreparedReport();
}

bool TGunlukHesap1::prepareReport()
{
    const kelvora::data::ReportPeriod p = period();
    // sums_ is replaced before the row check, so sums() holds the last "Rapor" figures even when
    // nothing was printed.
    sums_ = kelvora::data::dailySums(ADOQuery1, p);
    kelvora::data::openAccountsRow(qHesapRap, sums_);
    // No row means no movements, so the message is shown and no design is loaded.
    if (qHesapRap.recordCount() < 1) {
        platform::Dialogs::instance().inform(QStringLiteral("Hareket Bulunamadı!"));
        return false;
    }
    frReport1.LoadFromFile(QStringLiteral("HesapRap.frf"));
    kelvora::setPeriodVariables(frReport1, p);
    frReport1.PrepareReport();
    return true;
}

void TGunlukHesap1::RzDialogButtons1ClickCancel()
{
    close();
}
