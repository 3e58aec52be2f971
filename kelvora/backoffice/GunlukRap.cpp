/*
 * Runs the daily sales dialog, which prints SatisRap.frf over the documents in qSatisRap, each
 * with its lines from qSatisDet as a detail band. The documents are opened by period, waiter
 * prefix and the kind in cxComboBox1. Every scroll of qSatisRap reopens qSatisDet for that
 * document, limited to the group in cxComboBox3. detailFailed_ links these steps: openReport
 * clears it, the first failed line read sets it, and prepareReport reports it.
 */
#include "kelvora/backoffice/GunlukRap.h"
#include "ui_GunlukRap.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/DailyDialogs.h"
#include "kelvora/front/Kelvo.h"
#include "platform/ui/ComboList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

TGunlukSatis1::TGunlukSatis1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TGunlukSatis1)
    , ADOQuery1(Menu1->ADOConnection1)
    , qSatisRap(Menu1->ADOConnection1)
    , qSatisDet(Menu1->ADOConnection1)
{
    ui->setupUi(this);
    setFixedSize(size());
    kelvora::keepTypedText(ui->cxComboBox1);
    kelvora::keepTypedText(ui->cxComboBox2);
    kelvora::keepTypedText(ui->cxComboBox3);
    kelvora::setUpDialogButtons(ui->RzDialogButtons1, this, [this] { RzDialogButtons1ClickOk(); },
                                [this] { RzDialogButtons1ClickCancel(); });
    frReport1.setTitle(QStringLiteral("Dunmar Perakende Satış Fişi"));
    frReport1.setPrintIfEmpty(false);
    frReport1.setDataset(QStringLiteral("frSatisRap"), &qSatisRap);
    frReport1.setDetail(QStringLiteral("frSatisDet"), QStringLiteral("frSatisRap"), &qSatisDet);
    // A failed read of the lines is shown once and remembered, so that no report goes out with
    // the lines of another document.
    connect(&qSatisRap, &platform::Query::afterScroll, this, [this] {
        // Once the flag is set, later scrolls skip the line read until openReport clears it.
        if (!detailFailed_ && !platform::guarded([this] { qSatisRapAfterScroll(); }))
            detailFailed_ = true;
    });
}

TGunlukSatis1::~TGunlukSatis1()
{
    delete ui;
}

void TGunlukSatis1::onShow()
{
    kelvora::centreOver(this, Menu1);
    platform::guarded([this] { FormShow(); });
}

void TGunlukSatis1::FormShow()
{
    // Until the first scroll replaces it, qSatisDet holds a one-row StokKal query written in the
    // connection's SQL dialect.
    qSatisDet.setSql(qSatisDet.database().dialect().selectTop(1, QStringLiteral("* From StokKal")));
    kelvora::setTodayPeriod(ui->cxDateEdit1, ui->cxDateEdit2);
    platform::refillList(ui->cxComboBox2, kelvora::data::waiterCodes(ADOQuery1));
    platform::refillList(ui->cxComboBox3, kelvora::data::groupNames(ADOQuery1));
}

kelvora::data::ReportPeriod TGunlukSatis1::period() const
{
    return kelvora::readPeriod(ui->cxDateEdit1, ui->cxDateEdit2, ui->cxComboBox2);
}

void TGunlukSatis1::RzDialogButtons1ClickOk()
{
    // A long period shows its first pages while the rest is laid out.
    if (openReport())
        frReport1.ShowReport();
}

bool TGunlukSatis1::openReport()
{
    // Cleared first so that a failure from an earlier report does not count against this one.
    detailFailed_ = false;
    const kelvora::data::ReportPeriod p = period();
    // The kind box's text filters the documents and is also printed as the variable Kind.
    kelvora::data::openSalesDocuments(qSatisRap, p, ui->cxComboBox1->currentText());
    // With no documents the message is shown and no design is loaded.
    if (qSatisRap.isEmpty()) {
        platform::Dialogs::instance().inform(QStringLiteral("Hareket Bulunamadı!"));
        return false;
    }
    frReport1.LoadFromFile(QStringLiteral("SatisRap.frf"));
    kelvora::setPeriodVariables(frReport1, p);
    frReport1.setVariable(QStringLiteral("Kind"), ui->cxComboBox1->currentText());
    frReport1.setVariable(QStringLiteral("Group"), ui->cxComboBox3->currentText());
    return true;
}

bool TGunlukSatis1::prepareReport()
{
    if (!openReport())
        return false;
    // Preparing walks the documents; each move brings that document's lines.
    frReport1.PrepareReport();
    // Returns false when any document's lines failed to read, even though the pages were laid out.
    return !detailFailed_;
}

void TGunlukSatis1::qSatisRapAfterScroll()
{
    // An empty document list has no Irsaliye_id to read lines for.
    if (qSatisRap.isEmpty())
        return;
    // Opens the current document's lines by its Irsaliye_id, limited to the group typed in
    // cxComboBox3.
    kelvora::data::openSalesLines(qSatisDet, qSatisRap.fieldByName(QStringLiteral("Irsaliye_id")).asInteger(),
                                  ui->cxComboBox3->currentText());
}

void TGunlukSatis1::RzDialogButtons1ClickCancel()
{
    close();
}
