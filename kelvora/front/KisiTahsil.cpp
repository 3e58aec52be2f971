/*
 * Holds one guest's share of the bill open in AdisyonForm1 and saves it as a split document of its
 * own. start resets the window and copies the header from the bill window. Lines arrive through
 * appendLine, and a double-click sends one back. showTotals recomputes the figures from the lines
 * and the discount box. RzKaydet1 stores the split and the remaining bill in one saveSplit call.
 * The split number it returns is kept in splitNo_: it makes saved() true, freezes the lines and
 * opens payment and print. Both of those reload the stored document by that number first.
 */
#include "kelvora/front/KisiTahsil.h"
#include "ui_KisiTahsil.h"
#include "ui_AdisyonForm.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/GarsonTan.h"
#include "kelvora/front/AdisyonForm.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/Tahsilat.h"
#include "platform/db/Field.h"
#include "platform/os/Clock.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include <QStyle>
#include <QHeaderView>
#include <QTableView>

namespace data = kelvora::data;
using platform::Dialogs;

TKisiTahsil1::TKisiTahsil1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TKisiTahsil1)
{
    ui->setupUi(this);
    QTableView* grid = ui->cxGrid1TableView1->view();
    // A double-click acts on a single row, so only one row can be selected at a time.
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Beside the bill window there is room for what the guest pays, whole and in the bill's own
    // font; each line's waiter and start time travel with it out of sight.
    grid->setColumnHidden(kelvora::BillGrid::cxGridGarson, true);
    grid->setColumnHidden(kelvora::BillGrid::cxGridBasla, true);
    kelvora::setToolIcons({{ui->RzToolButton1, QStyle::SP_DialogSaveButton}, {ui->RzToolButton3, QStyle::SP_DialogApplyButton},
                           {ui->RzToolButton5, QStyle::SP_FileDialogContentsView}, {ui->RzToolButton2, QStyle::SP_DialogCloseButton}});
    // Payment and print need a split number, which only a save provides; start turns them off
    // again for each new guest.
    ui->RzToolButton3->setEnabled(false);
    ui->RzToolButton5->setEnabled(false);

    using platform::connectGuarded;
    connectGuarded(ui->RzToolButton1, &QToolButton::clicked, this, &TKisiTahsil1::RzKaydet1);
    connectGuarded(ui->RzToolButton2, &QToolButton::clicked, this, &TKisiTahsil1::RzToolButton2Click);
    connectGuarded(ui->RzToolButton3, &QToolButton::clicked, this, &TKisiTahsil1::RzToolButton3Click);
    connectGuarded(ui->RzToolButton5, &QToolButton::clicked, this, &TKisiTahsil1::RzToolButton5Click);
    // Every key release in the discount box recomputes the net amount shown.
    connectGuarded(ui->cxCurrencyEdit2, &platform::CurrencyEdit::keyUp, this, &TKisiTahsil1::cxCurrencyEdit2KeyUp);
    connectGuarded(ui->cxGrid1TableView1, &kelvora::BillGrid::cellDoubleClicked, this,
                   &TKisiTahsil1::cxGrid1TableView1CellDblClick);
}

TKisiTahsil1::~TKisiTahsil1()
{
    delete ui;
}

const QList<data::BillLine>& TKisiTahsil1::lines() const { return ui->cxGrid1TableView1->lines(); }

void TKisiTahsil1::appendLine(const data::BillLine& line) { ui->cxGrid1TableView1->appendLine(line); }

// Resetting splitNo_ makes saved() false again, so lines can be moved back until the next save.
void TKisiTahsil1::start(qint64 billDocNo)
{
    billDocNo_ = billDocNo;
    splitNo_ = 0;
    // Reads the bill window's widgets directly, so AdisyonForm1 must already exist and show its
    // bill.
    const Ui::TAdisyonForm1& bill = *AdisyonForm1->ui;
    ui->cxTextEdit2->setText(bill.cxTextEdit2->text());
    ui->cxTextEdit3->setText(bill.cxTextEdit3->text());
    ui->cxTextEdit4->setText(bill.cxTextEdit4->text());
    kelvora::fillWaiterCodes(ui->cxLookupComboBox1, bill.cxLookupComboBox1->currentText());
    ui->cxMemo1->setPlainText(bill.cxMemo1->toPlainText());
    ui->cxDateEdit1->setDate(platform::Clock::instance().today());
    // Nothing of an earlier guest's split stays: no number, no discount.
    ui->cxTextEdit1->clear();
    // The box is read-only after a save, so it is made editable again for the next guest.
    ui->cxCurrencyEdit2->setReadOnly(false);
    ui->cxCurrencyEdit2->setValue(0);
    ui->cxGrid1TableView1->clear();
    showTotals();
    ui->RzToolButton1->setEnabled(true);
    ui->RzToolButton2->setEnabled(true);
    ui->RzToolButton3->setEnabled(false);
    ui->RzToolButton5->setEnabled(false);
    show();
    activateWindow();
}

void TKisiTahsil1::showTotals()
{
    const data::BillTotals t = data::billTotals(lines());
    ui->cxCurrencyEdit1->setValue(t.subtotal);
    ui->cxCurrencyEdit3->setValue(t.vat);
    // While the box holds no valid number, the net is shown as if there were no discount; the save
    // itself refuses such text.
    const double discount = ui->cxCurrencyEdit2->isNumber() ? ui->cxCurrencyEdit2->value() : 0;
    ui->cxCurrencyEdit4->setValue(data::netAmount(t.subtotal, discount));
}

void TKisiTahsil1::cxCurrencyEdit2KeyUp() { showTotals(); }

// Ignored once the split is stored, and for any row index outside the lines.
void TKisiTahsil1::cxGrid1TableView1CellDblClick(int row)
{
    if (saved() || row < 0 || row >= lines().size())
        return;
    // The line is removed from a copy and handed to the bill window; the grid is then replaced by
    // what remains, and both windows recompute their totals.
    QList<data::BillLine> rest = lines();
    AdisyonForm1->appendLine(rest.takeAt(row));
    ui->cxGrid1TableView1->setLines(rest);
    AdisyonForm1->showTotals();
    showTotals();
}

// The checks run in order: any lines at all, then a discount that is a number and passes
// discountProblem against this split's subtotal, then the bill window's own discount. Only then
// are both stored.
void TKisiTahsil1::RzKaydet1()
{
    if (lines().isEmpty()) {
        Dialogs::instance().inform(QStringLiteral("Kişisel hesaba aktarılmış ürün yok!"));
        return;
    }
    platform::CurrencyEdit* box = ui->cxCurrencyEdit2;
    const auto problem = box->isNumber()
        ? data::discountProblem(box->value(), data::billTotals(lines()).subtotal)
        : std::optional<QString>(QStringLiteral("İndirim bir sayı olmalı: \"%1\"").arg(box->text()));
    if (problem) {
        Dialogs::instance().inform(*problem);
        box->setFocus();
        return;
    }
    // An empty result stops the save without a message from this window.
    const auto billDiscount = AdisyonForm1->checkedDiscount();
    if (!billDiscount)
        return;

    data::SplitHeader split;
    split.cariKod = ui->cxTextEdit2->text();
    split.unvan = ui->cxTextEdit3->text();
    split.belgeNo = ui->cxTextEdit4->text();
    split.tarih = ui->cxDateEdit1->date();
    split.garson = ui->cxLookupComboBox1->currentText();
    split.aciklama = ui->cxMemo1->toPlainText();
    split.discount = box->value();
    const data::BillToSave bill = AdisyonForm1->billToSave(*billDiscount);
    // The remaining bill's lines and this split go to saveSplit together on the main connection.
    const data::SplitResult r = data::saveSplit(Menu1->ADOConnection1, bill.save, bill.lines, split, lines());
    switch (r.result) {
    case data::SaveResult::Saved:
        break;
    // In both of these cases splitNo_ stays 0, so nothing in this window counts as saved.
    case data::SaveResult::Changed:
        close();
        AdisyonForm1->reloadChanged();
        return;
    case data::SaveResult::Closed:
        close();
        AdisyonForm1->closeGone();
        return;
    }
    // A positive splitNo_ makes saved() true, which blocks moving lines back by double-click.
    splitNo_ = r.splitNo;
    ui->cxTextEdit1->setText(QString::number(splitNo_));
    // The stored discount is the one the payment charges: the box no longer changes.
    box->setReadOnly(true);
    AdisyonForm1->close();
    ui->RzToolButton1->setEnabled(false);
    ui->RzToolButton3->setEnabled(true);
    ui->RzToolButton5->setEnabled(true);
    // Closing is turned off after a save, because its handler reopens the bill from storage.
    ui->RzToolButton2->setEnabled(false);
}

void TKisiTahsil1::RzToolButton2Click()
{
    // Both windows close, then the bill is read again under the number start received.
    close();
    AdisyonForm1->close();
    // Every move not saved goes: the bill comes back as it is stored.
    AdisyonForm1->openBill(billDocNo_);
}

void TKisiTahsil1::loadSplit()
{
    // A false result from loadDocument becomes an AppError naming the split number, so payment and
    // print stop there.
    if (!data::loadDocument(Menu1->qStokFis, Menu1->qStokKal, splitNo_))
        throw platform::AppError(QStringLiteral("Kişisel hesap bulunamadı: %1").arg(splitNo_));
}

void TKisiTahsil1::RzToolButton3Click()
{
    loadSplit();
    platform::Query& h = Menu1->qStokFis;
    const double discount = h.fieldByName(QStringLiteral("Indirim")).asFloat();
    // The amount due comes from the stored header's Indirim and AraToplam fields, not from this
    // window's boxes.
    const double due = data::netAmount(h.fieldByName(QStringLiteral("AraToplam")).asFloat(), discount);
    Tahsilat1->prepare(due, discount, splitNo_);
    Tahsilat1->RzBitBtn1Click();
    Tahsilat1->showModal();
    // Runs only after the modal payment dialog returns.
    close();
}

void TKisiTahsil1::RzToolButton5Click()
{
    loadSplit();
    Menu1->printBill(splitNo_);
}

void TKisiTahsil1::onClose(platform::CloseAction&)
{
    // Runs on every close of this window, whether after a save or not, and turns the bill window's
    // four toolbar buttons back on.
    for (QToolButton* b : {AdisyonForm1->ui->RzToolButton1, AdisyonForm1->ui->RzToolButton2,
                           AdisyonForm1->ui->RzToolButton3, AdisyonForm1->ui->RzToolButton4})
        b->setEnabled(true);
}
