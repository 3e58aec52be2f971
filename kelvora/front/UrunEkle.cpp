#include "kelvora/front/UrunEkle.h"
#include "ui_UrunEkle.h"

#include "kelvora/Forms.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Formatter.h"
#include "platform/ui/Parse.h"

#include <QHeaderView>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QToolButton>

using platform::Formatter;

namespace {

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
    connect(&SiparisForm1->qStokKart1, &platform::Query::afterScroll, this, [this] {
        if (isVisible())
            platform::guarded([this] { showProduct(); });
    });
}

TUrunEkle1::~TUrunEkle1()
{
    delete ui;
}

double TUrunEkle1::price() const
{
    QString t = ui->cxCurrencyEdit1->text().trimmed();
    if (t.endsWith(QStringLiteral("TL")))
        t.chop(2);
    t.remove(Formatter::GroupSeparator);
    return platform::parse::tryFloat(t).value_or(0.0);
}

void TUrunEkle1::setPrice(double value) { ui->cxCurrencyEdit1->setText(Formatter::money(value)); }

void TUrunEkle1::onShow()
{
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
    fiyat.moveTo(index.row());
    setPrice(fiyat.fieldByName(QStringLiteral("Fiyat")).asFloat());
}

void TUrunEkle1::UrunEkler()
{
    platform::Query& fiyat = SiparisForm1->qStokFiyat1;
    const auto f = [](const char* n) { return SiparisForm1->currentProduct(QString::fromLatin1(n)); };
    const QString portion = fiyat.isActive() && fiyat.currentRow() >= 0
        ? fiyat.fieldByName(QStringLiteral("Aciklama")).asString()
        : QString();
    const int miktar = ui->cxSpinEdit1->value();
    const double p = price();
    SiparisForm1->cxGrid1TableView1->appendLine(
        withoutTrailingBlanks(platform::Field::toText(f("Aciklama"))) + u' ' + portion, miktar,
        platform::Field::toText(f("Birim")), p, miktar * p, platform::Field::toFloat(f("Kdv")),
        platform::Field::toText(f("Kod")), platform::Field::toInteger(f("Id")),
        ui->cxMemo1->toPlainText().left(255), 0);
    ui->cxSpinEdit1->setValue(1);
    close();
}

void TUrunEkle1::suiButton1Click() { close(); }

void TUrunEkle1::RzPageControl1Close() { close(); }
