/*
 * The customer search window shows a read-only grid over qCariBul1. A title search reruns on every
 * change of Edit2, and a code search runs on Enter in Edit1. Choosing a row with Seç, a double
 * click or Enter in the grid writes the row's code and title into the payment, order or bill
 * window named by this window's caption, then closes. Its place on screen is saved on close and
 * restored on show.
 */
#include "kelvora/backoffice/CariBul.h"
#include "ui_AdisyonForm.h"
#include "ui_CariBul.h"
#include "ui_Tahsilat.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/CariKart.h"
#include "kelvora/data/Customers.h"
#include "kelvora/front/AdisyonForm.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/SiparisUnit2.h"
#include "kelvora/front/Tahsilat.h"
#include "platform/db/DatasetModel.h"
#include "platform/os/Pointer.h"
#include "platform/ui/AppError.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Formatter.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/Keys.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>

using kelvora::data::SearchBy;

using platform::isEnter;

TCariBul1::TCariBul1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TCariBul1)
    , qCariBul1(Menu1->ADOConnection1)
{
    ui->setupUi(this);
    qCariBul1.setDisplayFormat(QStringLiteral("Bakiye"), platform::Formatter::MoneyFormat);

    DataSource1 = new platform::DatasetModel(qCariBul1, this);
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    DataSource1->setColumns({
        {QStringLiteral("Kod"), QStringLiteral("Kod")},
        {QStringLiteral("Unvan"), QStringLiteral("Ünvan")},
        {QStringLiteral("Telefon"), QStringLiteral("Telefon")},
        {QStringLiteral("Gsm"), QStringLiteral("Gsm")},
        {QStringLiteral("Sehir"), QStringLiteral("Şehir")},
        {QStringLiteral("Bakiye"), QStringLiteral("Bakiye"), true, {}, right},
    });
    DataSource1->setReadOnly(true);
    // A page that fails to read while the grid scrolls.
    DataSource1->setErrorHandler([](const std::exception&) { platform::reportError(platform::currentExceptionMessage()); });
    DataSource1->bindView(ui->DBGrid1);
    ui->DBGrid1->verticalHeader()->hide();
    fitColumns();

    for (int i = 0; i < 3; ++i) {
        auto* pane = new QLabel(ui->StatusBar1);
        pane->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        ui->StatusBar1->addWidget(pane, 1);
    }

    // Only Edit2 searches as it is typed. Edit1 searches on Enter and when the window is
    // activated.
    platform::connectGuarded(ui->Edit2, &QLineEdit::textChanged, this, &TCariBul1::Edit2Change);
    platform::connectGuarded(ui->ToolButton8, &QToolButton::clicked, this, &TCariBul1::ToolButton8Click);
    platform::connectGuarded(ui->ToolButton6, &QToolButton::clicked, this, &TCariBul1::ToolButton6Click);
    platform::connectGuarded(ui->ToolButton4, &QToolButton::clicked, this, &TCariBul1::ToolButton4Click);
    // A double click in the grid does the same as Seç.
    platform::connectGuarded(ui->DBGrid1, &QTableView::doubleClicked, this, &TCariBul1::ToolButton8Click);
    // These filters route Enter in both edits and in the grid; see eventFilter.
    ui->Edit1->installEventFilter(this);
    ui->Edit2->installEventFilter(this);
    ui->DBGrid1->installEventFilter(this);
}

TCariBul1::~TCariBul1()
{
    delete ui;
}

void TCariBul1::fitColumns()
{
    // Each column as wide as what it usually holds (a six-digit code, phone numbers written with
    // blanks, the longest city name, a six-digit balance), the title the rest: at the window's
    // own size nothing is cut and no horizontal scroll bar appears.
    const QString phone = QStringLiteral("0000 000 00 00");
    // Column 1, the title, takes whatever width is left.
    platform::fitColumns(ui->DBGrid1, 1,
                         {{0, QStringLiteral("000000")}, {2, phone}, {3, phone}, {4, QStringLiteral("Kahramanmaraş")},
                          {5, platform::Formatter::money(-999999.99)}});
}

void TCariBul1::search(SearchBy by, const QString& pattern)
{
    // The wait pointer is shown for as long as wait lives, that is, while the search query runs.
    platform::PointerShape wait(platform::Pointer::Wait);
    kelvora::data::openCustomerSearch(qCariBul1, by, pattern);
}

void TCariBul1::Edit2Change()
{
    // Each call replaces qCariBul1's rows with the result.
    search(SearchBy::Title, kelvora::data::titlePattern(ui->Edit2->text()));
}

void TCariBul1::Edit1Change()
{
    search(SearchBy::Code, kelvora::data::prefixPattern(ui->Edit1->text()));
}

void TCariBul1::ToolButton8Click()
{
    // Nothing chosen writes nothing: an empty owner must not replace the one the caller has.
    if (!qCariBul1.isActive() || qCariBul1.currentRow() < 0)
        return;
    const QString kod = qCariBul1.fieldByName(QStringLiteral("Kod")).asString();
    const QString unvan = qCariBul1.fieldByName(QStringLiteral("Unvan")).asString();
    // The caption is compared exactly with the three mode strings. A caption matching none of them
    // writes nothing, but the window still closes.
    const QString mode = windowTitle();
    if (mode == ModePayment) {
        Tahsilat1->ui->cxTextEdit1->setText(kod);
        Tahsilat1->ui->cxTextEdit6->setText(unvan);
    }
    if (mode == ModeOrder) {
        platform::Query& header = SiparisForm1->qStokIslem1;
        if (!header.isActive() || header.currentRow() < 0)
            throw platform::AppError(QStringLiteral("Sipariş penceresinde açık sipariş yok."));
        // The order header is put into edit state and its fields are set; nothing here posts it.
        header.edit();
        header.fieldByName(QStringLiteral("CariKod")).setValue(kod);
        header.fieldByName(QStringLiteral("Unvan")).setValue(unvan);
    }
    if (mode == ModeBill) {
        AdisyonForm1->ui->cxTextEdit2->setText(kod);
        AdisyonForm1->ui->cxTextEdit3->setText(unvan);
    }
    close();
}

void TCariBul1::ToolButton6Click()
{
    // The card is closed and shown again even if it was already open, then its ToolButton5Click
    // runs.
    CariKart1->close();
    CariKart1->show();
    CariKart1->ToolButton5Click();
}

void TCariBul1::ToolButton4Click()
{
    // With no open result or no current row, an empty code is passed to showCustomer.
    const QString kod = qCariBul1.isActive() && qCariBul1.currentRow() >= 0
        ? qCariBul1.fieldByName(QStringLiteral("Kod")).asString()
        : QString();
    CariKart1->showCustomer(kod);
}

void TCariBul1::onShow()
{
    // When no saved state is restored, the window is centred in the primary screen's available
    // area.
    if (!formState_.restore(*this)) {
        if (const QScreen* s = QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    }
}

void TCariBul1::onClose(platform::CloseAction&)
{
    // A failure while saving the window state is reported by guarded and does not block the close.
    platform::guarded([&] { formState_.save(*this); });
}

void TCariBul1::onActivate()
{
    // Whenever the window is activated, searches whose edit holds text are run again. Edit2's runs
    // last, so if both edits hold text the title search's result is the one that stays.
    if (!ui->Edit1->text().isEmpty())
        Edit1Change();
    if (!ui->Edit2->text().isEmpty())
        Edit2Change();
}

bool TCariBul1::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnter(event)) {
        if (watched == ui->Edit2) {
            // Focus moves to the grid before the search, so a second Enter lands on the grid and
            // chooses a row.
            ui->DBGrid1->setFocus();
            platform::guarded([&] { Edit2Change(); });
            // Returning true consumes the Enter, so the edit and the form do not also handle it.
            return true;
        }
        if (watched == ui->Edit1) {
            platform::guarded([&] { Edit1Change(); });
            return true;
        }
        if (watched == ui->DBGrid1) {
            platform::guarded([&] { ToolButton8Click(); });
            return true;
        }
    }
    return platform::Form::eventFilter(watched, event);
}
