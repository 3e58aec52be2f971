/*
 * Runs the payment window. Three mode buttons each show one group box, and the disabled button
 * marks the current mode, which mode() reads back. prepare() or the order window fill the boxes.
 * Saving, by button or F2, checks the amounts, builds a Payment from the boxes, the shared bank
 * query, the general settings' cash desk and the owner, then books it with data::pay on the main
 * connection. The window title decides whether a bill or an order is paid. That choice sets where
 * the owner comes from, whether the visible bill goes into the booking, and which list is
 * refreshed afterwards.
 */
#include "kelvora/front/Tahsilat.h"
#include "ui_Tahsilat.h"
#include "ui_AdisyonForm.h"
#include "ui_GenelTan.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/CariBul.h"
#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/front/AdisyonForm.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/db/DatasetModel.h"
#include "platform/os/Clock.h"
#include "platform/os/Pointer.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Formatter.h"

#include <QHeaderView>
#include <QPainter>
#include <QShortcut>
#include <QTableView>

namespace data = kelvora::data;
using platform::Dialogs;
using platform::Formatter;

namespace {

// forBill compares the window title with this text. A window with any other title is treated as
// paying an order.
const QString BillCaption = QStringLiteral("Tahsilat");

// The window's picture: a banknote with the lira sign.
QPixmap note()
{
    QPixmap pm(96, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 110, 60), 2));
    p.setBrush(QColor(190, 230, 190));
    p.drawRoundedRect(QRectF(3, 8, 90, 50), 6, 6);
    QFont f = p.font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(3, 8, 90, 50), Qt::AlignCenter, QString(Formatter::LiraSign));
    return pm;
}

} // namespace

TTahsilat1::TTahsilat1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TTahsilat1)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    ui->Image1->setPixmap(note());
    ui->cxCalcEdit1->setValue(0);

    // The bank box lists the card banks with their accounts; choosing one makes it the list's
    // current row, which the booking reads.
    BankaDS1 = new platform::DatasetModel(Menu1->qBankKart1, this);
    // Column 0, the bank name, is what the closed combo box shows.
    BankaDS1->setColumns({{QStringLiteral("Banka"), QStringLiteral("Banka")},
                          {QStringLiteral("Hesap"), QStringLiteral("Hesap")}});
    BankaDS1->setReadOnly(true);
    auto* list = new QTableView(ui->cxLookupComboBox1);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    ui->cxLookupComboBox1->setModel(BankaDS1);
    ui->cxLookupComboBox1->setView(list);
    ui->cxLookupComboBox1->setModelColumn(0);
    // No bank is chosen at start. bankChosen needs an index of 0 or more.
    ui->cxLookupComboBox1->setCurrentIndex(-1);

    using platform::connectGuarded;
    connectGuarded(ui->RzBitBtn1, &QPushButton::clicked, this, &TTahsilat1::RzBitBtn1Click);
    connectGuarded(ui->RzBitBtn2, &QPushButton::clicked, this, &TTahsilat1::RzBitBtn2Click);
    connectGuarded(ui->RzBitBtn3, &QPushButton::clicked, this, &TTahsilat1::RzBitBtn3Click);
    connectGuarded(ui->RzBitBtn4, &QPushButton::clicked, this, &TTahsilat1::RzBitBtn4Click);
    connectGuarded(ui->SpeedButton1, &QToolButton::clicked, this, &TTahsilat1::SpeedButton1Click);
    connectGuarded(ui->cxCalcEdit1, &platform::CalcEdit::valueChanged, this, &TTahsilat1::ParaUstu);
    connectGuarded(ui->cxCalcEdit1, &platform::CalcEdit::clicked, this, &TTahsilat1::ParaUstu);
    connectGuarded(ui->cxCalcEdit1, &platform::CalcEdit::contextPopup, this, &TTahsilat1::cxCalcEdit1ContextPopup);
    // A pick moves the shared qBankKart1 cursor, because payment() reads the bank and account from
    // that query's current row, not from the combo box.
    connectGuarded(ui->cxLookupComboBox1, &QComboBox::activated, this, [](int row) {
        if (row >= 0 && Menu1->qBankKart1.isActive())
            Menu1->qBankKart1.moveTo(row);
    });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connectGuarded(f2, &QShortcut::activated, this, &TTahsilat1::RzBitBtn4Click);

    // The window starts in cash mode.
    RzBitBtn1Click();
}

TTahsilat1::~TTahsilat1()
{
    delete ui;
}

void TTahsilat1::prepare(double due, double discount, qint64 docNo)
{
    // The due amount goes into the label, the first box, the due box that payment() reads and the
    // card box, so a card payment defaults to the whole amount. The received and change boxes
    // start at 0.
    shownDiscount_ = discount;
    ui->StaticText1->setText(Formatter::number(due, Formatter::LiraFormat));
    ui->cxCurrencyEdit1->setValue(due);
    ui->cxCurrencyEdit2->setValue(due);
    ui->cxCurrencyEdit4->setValue(due);
    ui->RzStatusPane1->setText(QString::number(docNo));
    ui->cxCalcEdit1->setValue(0);
    ui->cxCurrencyEdit3->setValue(0);
}

void TTahsilat1::onShow()
{
    if (Menu1 && Menu1->isVisible())
        move(Menu1->geometry().center() - rect().center());
    // A cash part left from the previous card payment would be booked with this one.
    ui->cxCurrencyEdit5->setValue(0);
}

void TTahsilat1::setMode(int button)
{
    // button is 0, 1 or 2. Its group is the only one shown and its button the only one disabled,
    // which is the state mode() decodes.
    const QList<QPushButton*> buttons{ui->RzBitBtn1, ui->RzBitBtn2, ui->RzBitBtn3};
    const QList<QGroupBox*> groups{ui->RzGroupBox1, ui->RzGroupBox2, ui->RzGroupBox3};
    for (int i = 0; i < 3; ++i) {
        groups[i]->setVisible(i == button);
        buttons[i]->setEnabled(i != button);
    }
}

void TTahsilat1::RzBitBtn1Click() { setMode(0); }

void TTahsilat1::RzBitBtn2Click()
{
    setMode(1);
    // The bank choice is cleared on each switch to card mode, so a bank has to be picked again.
    ui->cxLookupComboBox1->setCurrentIndex(-1);
}

void TTahsilat1::RzBitBtn3Click()
{
    setMode(2);
    // For a bill, account mode starts with empty customer boxes, so a customer has to be chosen.
    // For an order, the boxes keep what the order window put there.
    if (forBill()) {
        ui->cxTextEdit1->clear();
        ui->cxTextEdit6->clear();
    }
}

bool TTahsilat1::forBill() const { return windowTitle() == BillCaption; }

data::PaymentMode TTahsilat1::mode() const
{
    if (!ui->RzBitBtn1->isEnabled())
        return data::PaymentMode::Cash;
    if (!ui->RzBitBtn2->isEnabled())
        return data::PaymentMode::Card;
    return data::PaymentMode::Account;
}

bool TTahsilat1::bankChosen() const
{
    const platform::Query& banks = Menu1->qBankKart1;
    // All three conditions must hold: the combo box has a selection, the query is open, and the
    // query is positioned on a row.
    return ui->cxLookupComboBox1->currentIndex() >= 0 && banks.isActive() && banks.currentRow() >= 0;
}

data::Payment TTahsilat1::payment() const
{
    data::Payment p;
    p.mode = mode();
    // The number is read back from the status pane that prepare() wrote. Text that is not a number
    // gives 0.
    p.docNo = ui->RzStatusPane1->text().toLongLong();
    p.date = platform::Clock::instance().today();
    p.due = ui->cxCurrencyEdit2->value();
    p.discount = shownDiscount_;
    p.cashDesk = GenelTan1->ui->cxComboBox1->currentText();
    if (forBill()) {
        // A bill or split bill carries the bill window's owner.
        p.ownerCode = AdisyonForm1->ui->cxTextEdit2->text();
        p.ownerTitle = AdisyonForm1->ui->cxTextEdit3->text();
    } else {
        // An order carries its own customer, which the order window put here.
        p.ownerCode = ui->cxTextEdit1->text();
        p.ownerTitle = ui->cxTextEdit6->text();
    }
    // The card amount and cash part are filled in whatever the mode.
    p.card = ui->cxCurrencyEdit4->value();
    p.cashPart = ui->cxCurrencyEdit5->value();
    const platform::Query& banks = Menu1->qBankKart1;
    if (bankChosen()) {
        p.bank = banks.value(banks.currentRow(), banks.fieldIndex(QStringLiteral("Banka"))).toString();
        p.account = banks.value(banks.currentRow(), banks.fieldIndex(QStringLiteral("Hesap"))).toString();
    }
    // The customer fields always come from this window's boxes, separately from the owner fields
    // above.
    p.customerCode = ui->cxTextEdit1->text();
    p.customerTitle = ui->cxTextEdit6->text();
    return p;
}

void TTahsilat1::RzBitBtn4Click()
{
    // Both boxes are checked before any Payment is built. The first one holding a non-number is
    // named by its text and gets the focus.
    for (platform::CurrencyEdit* box : {ui->cxCurrencyEdit4, ui->cxCurrencyEdit5})
        if (!box->isNumber()) {
            Dialogs::instance().inform(QStringLiteral("Tutar bir sayı olmalı: \"%1\"").arg(box->text()));
            box->setFocus();
            return;
        }
    const data::Payment p = payment();
    if (const auto problem = data::paymentProblem(p, bankChosen())) {
        Dialogs::instance().inform(*problem);
        return;
    }

    auto& pointer = platform::Pointer::instance();
    pointer.set(platform::Pointer::SqlWait);
    // The guard puts the default pointer back on every return below, including the early ones.
    struct Restore {
        ~Restore() { platform::Pointer::instance().set(platform::Pointer::Default); }
    } restore;

    const bool bill = forBill();
    // The bill as its window shows it is stored in the same transaction, before the booking.
    const bool billShowing = bill && AdisyonForm1->isVisible() && AdisyonForm1->docNo() == p.docNo;
    std::optional<data::BillToSave> first;
    if (billShowing) {
        // When the bill window returns no discount, nothing is booked and this window stays open.
        const auto discount = AdisyonForm1->checkedDiscount();
        if (!discount)
            return;
        first = AdisyonForm1->billToSave(*discount);
    }
    double storedDue = 0;
    // storedDue receives the amount now stored, which the AmountChanged message shows.
    const data::PayResult r = data::pay(Menu1->ADOConnection1, p, first ? &*first : nullptr, &storedDue);
    if (r == data::PayResult::NoCustomer) {
        // The window stays: another customer can be chosen.
        Dialogs::instance().inform(QStringLiteral("Cari hesap seçilmedi: \"%1\" kodlu bir cari kart yok; tahsilat yapılmadı.")
                                       .arg(p.customerCode.trimmed()));
        return;
    }
    // Every result except NoCustomer sets Ok, including results where nothing was booked.
    setModalResult(platform::ModalResult::Ok);
    switch (r) {
    case data::PayResult::Paid:
    // This value is already handled by the return above; it is listed so the switch names every
    // result.
    case data::PayResult::NoCustomer:
        break;
    case data::PayResult::AmountChanged:
        // When the bill window shows this document, it reloads itself with the reason, and the
        // list refresh below is skipped.
        if (billShowing) {
            AdisyonForm1->reloadChanged(QStringLiteral("tahsilat yapılmadı"));
            return;
        }
        Dialogs::instance().inform(QStringLiteral("Ekranda gördüğünüz tutar başka bir terminalde değişti; tahsilat yapılmadı. "
                                                  "Şimdiki tutar: %1 TL.")
                                       .arg(Formatter::number(storedDue, Formatter::AmountFormat)));
        break;
    case data::PayResult::BillChanged:
        AdisyonForm1->reloadChanged(QStringLiteral("tahsilat yapılmadı"));
        return;
    case data::PayResult::NotOpen:
        Dialogs::instance().inform(QStringLiteral("Bu adisyon başka bir terminalde tahsil edilmiş ya da silinmiş; tahsilat yapılmadı."));
        break;
    }
    // For a bill, the bill window is closed if it showed this document, and the floor plan is
    // re-read with MasaOku. For an order, the open-order list is requeried and moved to its last
    // row.
    if (bill) {
        if (billShowing)
            AdisyonForm1->close();
        Menu1->MasaOku();
    } else {
        SiparisForm1->qTeslimat1.requery();
        SiparisForm1->qTeslimat1.last();
    }
}

void TTahsilat1::ParaUstu()
{
    // Recomputed whenever the received box changes, is clicked or opens its context popup. The
    // received amount and the due box are passed to changeDue.
    ui->cxCurrencyEdit3->setValue(data::changeDue(ui->cxCalcEdit1->value(), ui->cxCurrencyEdit2->value()));
}

void TTahsilat1::cxCalcEdit1ContextPopup() { ParaUstu(); }

void TTahsilat1::SpeedButton1Click()
{
    // Edit2Change is invoked only when CariBul1's meta-object declares it, and it runs before the
    // customer search window is shown.
    if (CariBul1->metaObject()->indexOfMethod("Edit2Change()") >= 0)
        QMetaObject::invokeMethod(CariBul1, "Edit2Change");
    CariBul1->show();
}
