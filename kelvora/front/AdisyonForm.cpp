/*
 * The bill window's logic: openBill reads one open bill into the shared Menu1 header and line
 * queries, fills the boxes and the grid from them, and keeps the document number and the BillSeen
 * snapshot it read. Saving, printing and payment first pass the discount through checkedDiscount.
 * Saving and printing then give seen_ to the data layer, which answers Changed when another
 * terminal altered the bill (the window reads it again) or Closed when it was paid or deleted (the
 * window closes). A personal split moves one unit at a time from this grid into KisiTahsil1 on a
 * double click.
 */
#include "kelvora/front/AdisyonForm.h"
#include "ui_AdisyonForm.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/CariBul.h"
#include "kelvora/backoffice/GarsonTan.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/KisiTahsil.h"
#include "kelvora/front/Tahsilat.h"
#include "platform/db/Field.h"
#include "platform/os/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Formatter.h"

#include <QStyle>
#include <QTableView>

namespace data = kelvora::data;
using platform::Dialogs;

TAdisyonForm1::TAdisyonForm1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TAdisyonForm1)
{
    ui->setupUi(this);
    ui->cxGrid1TableView1->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    kelvora::setToolIcons({{ui->RzToolButton1, QStyle::SP_DialogSaveButton}, {ui->RzToolButton2, QStyle::SP_DialogCancelButton},
                           {ui->RzToolButton3, QStyle::SP_DialogApplyButton}, {ui->RzToolButton4, QStyle::SP_FileDialogDetailedView},
                           {ui->RzToolButton5, QStyle::SP_FileDialogContentsView}});

    using platform::connectGuarded;
    connectGuarded(ui->RzToolButton1, &QToolButton::clicked, this, &TAdisyonForm1::RzToolButton1Click);
    connectGuarded(ui->RzToolButton2, &QToolButton::clicked, this, &TAdisyonForm1::RzToolButton2Click);
    connectGuarded(ui->RzToolButton3, &QToolButton::clicked, this, &TAdisyonForm1::RzToolButton3Click);
    connectGuarded(ui->RzToolButton4, &QToolButton::clicked, this, &TAdisyonForm1::RzToolButton4Click);
    connectGuarded(ui->RzToolButton5, &QToolButton::clicked, this, &TAdisyonForm1::RzToolButton5Click);
    connectGuarded(ui->SpeedButton1, &QToolButton::clicked, this, &TAdisyonForm1::SpeedButton1Click);
    connectGuarded(ui->cxCurrencyEdit2, &platform::CurrencyEdit::keyUp, this, &TAdisyonForm1::cxCurrencyEdit2KeyUp);
    connectGuarded(ui->cxGrid1TableView1, &kelvora::BillGrid::cellDoubleClicked, this,
                   &TAdisyonForm1::cxGrid1TableView1CellDblClick);
}

TAdisyonForm1::~TAdisyonForm1()
{
    delete ui;
}

const QList<data::BillLine>& TAdisyonForm1::lines() const { return ui->cxGrid1TableView1->lines(); }

void TAdisyonForm1::appendLine(const data::BillLine& line) { ui->cxGrid1TableView1->appendLine(line); }

bool TAdisyonForm1::openBill(qint64 docNo)
{
    // Units moved to a personal bill not yet stored go back with the bill read anew.
    if (KisiTahsil1->isVisible() && !KisiTahsil1->saved())
        KisiTahsil1->close();
    // The header boxes below read Menu1->qStokFis after this call, so they show what this read
    // left in it.
    const data::OpenedBill bill = data::openBill(Menu1->qStokFis, Menu1->qStokKal, docNo,
                                                 platform::Clock::instance().now());
    // A bill that is found but has a problem closes the window too, with the problem as the
    // message; only a missing bill rereads the floor plan, whose table state is then stale.
    if (!bill.found || !bill.problem.isEmpty()) {
        if (isVisible())
            close();
        if (!bill.found) {
            Menu1->MasaOku();
            Dialogs::instance().inform(QStringLiteral("Bu adisyon artık açık değil; başka bir terminalde ödenmiş ya da silinmiş olabilir."));
        } else {
            Dialogs::instance().inform(bill.problem);
        }
        return false;
    }
    // These are set only once the read succeeded, so a failed reopen leaves the previous number
    // and snapshot in place.
    docNo_ = docNo;
    seen_ = bill.seen;

    platform::Query& h = Menu1->qStokFis;
    const auto f = [&h](const char* name) { return h.fieldByName(QString::fromLatin1(name)); };
    ui->cxTextEdit1->setText(QString::number(docNo));
    ui->cxTextEdit2->setText(f("CariKod").asString().trimmed());
    ui->cxTextEdit3->setText(f("Unvan").asString().trimmed());
    const QDateTime tarih = f("Tarih").asDateTime();
    // A null or invalid Tarih shows today's date with no tooltip.
    ui->cxDateEdit1->setDate(tarih.isValid() ? tarih.date() : platform::Clock::instance().today());
    ui->cxDateEdit1->setToolTip(tarih.isValid() ? platform::Formatter::dateTime(tarih) : QString());
    ui->cxTextEdit4->setText(f("BelgeNo").asString().trimmed());
    kelvora::fillWaiterCodes(ui->cxLookupComboBox1, f("SaticiKodu").asString().trimmed());
    ui->cxMemo1->clear();
    // The discount goes into its box before showTotals, which reads the box.
    ui->cxCurrencyEdit2->setValue(f("Indirim").asFloat());
    ui->cxGrid1TableView1->setLines(bill.lines);
    ui->cxGrid1TableView1->setFocusedRow(0);
    showTotals();
    show();
    activateWindow();
    raise();
    return true;
}

void TAdisyonForm1::showTotals()
{
    const data::BillTotals t = data::billTotals(lines());
    ui->cxCurrencyEdit1->setValue(t.subtotal);
    ui->cxCurrencyEdit3->setValue(t.vat);
    // A box that does not hold a number counts as no discount here, for display only; saving,
    // printing and payment refuse it through checkedDiscount instead.
    const double discount = ui->cxCurrencyEdit2->isNumber() ? ui->cxCurrencyEdit2->value() : 0;
    ui->cxCurrencyEdit4->setValue(data::netAmount(t.subtotal, discount));
}

std::optional<double> TAdisyonForm1::checkedDiscount()
{
    platform::CurrencyEdit* box = ui->cxCurrencyEdit2;
    if (!box->isNumber()) {
        Dialogs::instance().inform(QStringLiteral("İndirim bir sayı olmalı: \"%1\"").arg(box->text()));
        box->setFocus();
        return std::nullopt;
    }
    // The discount is checked against the subtotal of the lines as the grid holds them now, not as
    // they were read.
    if (const auto problem = data::discountProblem(box->value(), data::billTotals(lines()).subtotal)) {
        Dialogs::instance().inform(*problem);
        box->setFocus();
        return std::nullopt;
    }
    return box->value();
}

data::BillToSave TAdisyonForm1::billToSave(double discount) const
{
    data::BillToSave s;
    s.save.docNo = docNo_;
    s.save.cariKod = ui->cxTextEdit2->text();
    s.save.unvan = ui->cxTextEdit3->text();
    s.save.belgeNo = ui->cxTextEdit4->text();
    s.save.tarih = ui->cxDateEdit1->date();
    s.save.discount = discount;
    // The snapshot lets saveBill tell whether another terminal changed the bill since this window
    // read or last stored it.
    s.save.seen = seen_;
    s.lines = lines();
    return s;
}

void TAdisyonForm1::reloadChanged(const QString& notDone)
{
    Dialogs::instance().inform(QStringLiteral("Adisyon siz açtıktan sonra başka bir terminalde değiştirildi; "
                                              "%1. Adisyon yeniden açılıyor.").arg(notDone));
    // When the bill is gone by now, openBill closes the window and gives its own message.
    openBill(docNo_);
}

void TAdisyonForm1::closeGone()
{
    if (isVisible())
        close();
    Menu1->MasaOku();
    Dialogs::instance().inform(QStringLiteral("Bu adisyon başka bir terminalde ödenmiş ya da silinmiş; kaydedilmedi."));
}

void TAdisyonForm1::RzToolButton1Click()
{
    const auto discount = checkedDiscount();
    if (!discount)
        return;
    const data::BillToSave s = billToSave(*discount);
    data::BillSeen saved;
    switch (data::saveBill(Menu1->ADOConnection1, s.save, s.lines, &saved)) {
    case data::SaveResult::Saved:
        // The next save then compares against what this terminal stored, not against what it first
        // read.
        seen_ = saved;
        Menu1->qStokFis.requery();
        break;
    case data::SaveResult::Changed:
        reloadChanged();
        break;
    case data::SaveResult::Closed:
        closeGone();
        break;
    }
}

void TAdisyonForm1::RzToolButton2Click() { close(); }

void TAdisyonForm1::RzToolButton3Click()
{
    const auto discount = checkedDiscount();
    if (!discount)
        return;
    // The amount handed over is the net of the current lines' subtotal less the checked discount,
    // for example 120 with a discount of 20 gives the net of those two.
    Tahsilat1->prepare(data::netAmount(data::billTotals(lines()).subtotal, *discount), *discount, docNo_);
    Tahsilat1->RzBitBtn1Click();
    Tahsilat1->showModal();
}

void TAdisyonForm1::cxCurrencyEdit2KeyUp() { showTotals(); }

void TAdisyonForm1::RzToolButton4Click()
{
    // The window moves to the left edge and the personal-bill window sits just right of its frame,
    // at the same height.
    move(10, y());
    KisiTahsil1->move(x() + frameGeometry().width(), y());
    KisiTahsil1->resize(KisiTahsil1->width(), height());
    // Saving, leaving, payment and a second split stay disabled while units are being split;
    // printing stays enabled.
    for (QToolButton* b : {ui->RzToolButton1, ui->RzToolButton2, ui->RzToolButton3, ui->RzToolButton4})
        b->setEnabled(false);
    KisiTahsil1->start(docNo_);
}

void TAdisyonForm1::RzToolButton5Click()
{
    const auto discount = checkedDiscount();
    if (!discount)
        return;
    // The print shows the stored bill: its totals first, as the lines stand now.
    QString problem;
    switch (data::storeBillTotals(Menu1->ADOConnection1, docNo_, *discount, seen_, &problem)) {
    case data::TotalsResult::Stored:
        Menu1->printBill(docNo_);
        break;
    case data::TotalsResult::Refused:
        Dialogs::instance().inform(problem);
        ui->cxCurrencyEdit2->setFocus();
        break;
    case data::TotalsResult::Changed:
        reloadChanged();
        break;
    case data::TotalsResult::Closed:
        closeGone();
        break;
    }
}

void TAdisyonForm1::cxGrid1TableView1CellDblClick(int row)
{
    // Units move only while the personal-bill window is open and its bill not yet saved.
    if (!KisiTahsil1->isVisible() || KisiTahsil1->saved())
        return;
    QList<data::BillLine> rest = lines();
    // The unit is taken from a copy, so when no unit comes out the grid stays as it was.
    const auto unit = data::takeOneUnit(rest, row);
    if (!unit)
        return;
    ui->cxGrid1TableView1->setLines(rest);
    KisiTahsil1->appendLine(*unit);
    showTotals();
    KisiTahsil1->showTotals();
}

void TAdisyonForm1::SpeedButton1Click()
{
    CariBul1->setWindowTitle(QStringLiteral("Adisyon Cari Seç"));
    // The destructor restores the search window's usual title on every way out of this method,
    // exceptions included.
    struct Restore {
        ~Restore() { CariBul1->setWindowTitle(QStringLiteral("Cari Bul")); }
    } restore;
    if (auto* name = CariBul1->findChild<QLineEdit*>(QStringLiteral("Edit2")))
        name->setText(ui->cxTextEdit3->text());
    // The search on the prefilled name runs only when the window's class declares Edit2Change.
    if (CariBul1->metaObject()->indexOfMethod("Edit2Change()") >= 0)
        QMetaObject::invokeMethod(CariBul1, "Edit2Change");
    CariBul1->showModal();
}
