/*
 * Runs the add-product window over the order window's current menu product. It shows the product's
 * code, description, notes and picture, and lists its portions from qStokFiyat1. Clicking a
 * portion makes it current and puts its price in the price box. Adding parses the price, checks
 * the line with lineProblem, passes description, quantity, unit, price, VAT, code, Id and note to
 * SiparisForm1->addProductLine, resets the quantity to 1 and closes. The product view follows the
 * menu's cursor while the window is visible.
 */
#include "kelvora/front/UrunEkle.h"
#include "ui_UrunEkle.h"

#include "kelvora/Forms.h"
#include "kelvora/data/Money.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Formatter.h"
#include "platform/ui/Parse.h"

#include <QHeaderView>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QToolButton>

using platform::Formatter;

namespace {

// Only trailing whitespace is dropped, leading blanks stay. For example, "Soup   " joined with a
// space and "Large" gives "Soup Large".
QString withoutTrailingBlanks(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

} // namespace

TUrunEkle1::TUrunEkle1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TUrunEkle1)
{
    ui->setupUi(this);
    // A dialog without system buttons and with a fixed border, on orange.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0x80, 0x00));
    setPalette(pal);
    setAutoFillBackground(true);

    RzPageControl1CloseButton = new QToolButton(ui->RzPageControl1);
    RzPageControl1CloseButton->setObjectName(QStringLiteral("RzPageControl1CloseButton"));
    RzPageControl1CloseButton->setText(QStringLiteral("✕"));
    RzPageControl1CloseButton->setAutoRaise(true);
    RzPageControl1CloseButton->setAccessibleName(QStringLiteral("Kapat"));
    ui->RzPageControl1->setCornerWidget(RzPageControl1CloseButton, Qt::TopRightCorner);

    // Digits, a decimal comma, group dots and the currency's name as the box shows it.
    ui->cxCurrencyEdit1->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9.]*(,[0-9]*)?( ?TL)?")), ui->cxCurrencyEdit1));

    SiparisForm1->StokFiyatDS->bindView(ui->cxGrid1DBTableView1);
    ui->cxGrid1DBTableView1->verticalHeader()->hide();
    ui->cxGrid1DBTableView1->verticalHeader()->setDefaultSectionSize(30);
    ui->cxGrid1DBTableView1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    platform::connectGuarded(ui->suiButton3, &QPushButton::clicked, this, &TUrunEkle1::UrunEkler);
    platform::connectGuarded(ui->suiButton1, &QPushButton::clicked, this, &TUrunEkle1::suiButton1Click);
    platform::connectGuarded(RzPageControl1CloseButton, &QToolButton::clicked, this, &TUrunEkle1::RzPageControl1Close);
    platform::connectGuarded(ui->cxGrid1DBTableView1, &QTableView::clicked, this, &TUrunEkle1::cxGrid1DBTableView1CellClick);
    connect(ui->cxSpinEdit1Down, &QToolButton::clicked, ui->cxSpinEdit1, &QSpinBox::stepDown);
    connect(ui->cxSpinEdit1Up, &QToolButton::clicked, ui->cxSpinEdit1, &QSpinBox::stepUp);
    // The view follows the order window's product cursor only while visible. onShow catches up on
    // any moves made while the window was hidden.
    connect(&SiparisForm1->qStokKart1, &platform::Query::afterScroll, this, [this] {
        if (isVisible())
            platform::guarded([this] { showProduct(); });
    });
}

TUrunEkle1::~TUrunEkle1()
{
    delete ui;
}

std::optional<double> TUrunEkle1::price() const
{
    // A trailing "TL" is removed first, then blank text counts as a price of 0. Otherwise tryFloat
    // decides, and its empty result marks text that is not a number.
    QString t = ui->cxCurrencyEdit1->text().trimmed();
    if (t.endsWith(QStringLiteral("TL")))
        t.chop(2);
    if (t.trimmed().isEmpty())
        return 0.0;
    return platform::parse::tryFloat(t);
}

// Without group dots, so that the box reads back what it shows.
void TUrunEkle1::setPrice(double value)
{
    ui->cxCurrencyEdit1->setText(Formatter::number(value, QStringLiteral("0.00 TL;-0.00 TL")));
}

void TUrunEkle1::onShow()
{
    // The picture is rescaled to the page control's size each time the window is shown.
    showProduct();
    ui->RzPageControl1->setCurrentIndex(0);
    ui->suiButton3->setFocus();
}

void TUrunEkle1::showProduct()
{
    const auto product = [](const char* n) { return SiparisForm1->currentProduct(QString::fromLatin1(n)); };
    ui->cxDBTextEdit2->setText(platform::Field::toText(product("OzelKod")));
    ui->cxDBTextEdit1->setText(platform::Field::toText(product("Aciklama")));
    ui->cxDBMemo1->setPlainText(platform::Field::toText(product("Nots")));
    QPixmap picture;
    // A null or non-image value leaves picture null, so the image box is cleared rather than
    // keeping the previous product's picture.
    picture.loadFromData(product("Resim").toByteArray());
    ui->cxDBImage1->setPixmap(picture.isNull()
                                  ? QPixmap()
                                  : picture.scaled(ui->RzPageControl1->size() - QSize(24, 48), Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation));
}

void TUrunEkle1::cxGrid1DBTableView1CellClick(const QModelIndex& index)
{
    platform::Query& fiyat = SiparisForm1->qStokFiyat1;
    if (!index.isValid() || !fiyat.isActive())
        return;
    // Moving the portion query to the clicked row makes that portion current, which UrunEkler
    // reads for the portion name.
    fiyat.moveTo(index.row());
    setPrice(fiyat.fieldByName(QStringLiteral("Fiyat")).asFloat());
}

void TUrunEkle1::UrunEkler()
{
    platform::Query& fiyat = SiparisForm1->qStokFiyat1;
    const auto f = [](const char* n) { return SiparisForm1->currentProduct(QString::fromLatin1(n)); };
    // Empty when no portion query row is current.
    const QString portion = fiyat.isActive() && fiyat.currentRow() >= 0
        ? fiyat.fieldByName(QStringLiteral("Aciklama")).asString()
        : QString();
    const int miktar = ui->cxSpinEdit1->value();
    // A price or a product the line cannot hold is said, and the window stays for a correction.
    const std::optional<double> p = price();
    // An unparseable price is reported with the box's text, and the box gets the focus with its
    // text selected for retyping.
    if (!p) {
        platform::Dialogs::instance().inform(
            QStringLiteral("Fiyat bir sayı değil: \"%1\"").arg(ui->cxCurrencyEdit1->text()));
        ui->cxCurrencyEdit1->setFocus();
        ui->cxCurrencyEdit1->selectAll();
        return;
    }
    const double kdv = platform::Field::toFloat(f("Kdv"));
    if (const QString problem = kelvora::data::lineProblem(miktar, *p, kdv); !problem.isEmpty()) {
        platform::Dialogs::instance().inform(problem);
        return;
    }
    // The description is the product's own without trailing blanks, a space and the portion name.
    // The note is cut to its first 255 characters.
    SiparisForm1->addProductLine(withoutTrailingBlanks(platform::Field::toText(f("Aciklama"))) + u' ' + portion, miktar,
                                 platform::Field::toText(f("Birim")), *p, kdv, platform::Field::toText(f("Kod")),
                                 platform::Field::toInteger(f("Id")), ui->cxMemo1->toPlainText().left(255));
    // Only the quantity is reset. The price box and the note keep their text for the next opening.
    ui->cxSpinEdit1->setValue(1);
    close();
}

void TUrunEkle1::suiButton1Click() { close(); }

void TUrunEkle1::RzPageControl1Close() { close(); }
