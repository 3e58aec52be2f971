// The main window's printing: the bill with "Adisyon.frf", the kitchen spooler's passes, the
// "Yazdır" commands of the main menu and the designer behind "Dizaynlar".
#include "kelvora/front/Kelvo.h"
#include "ui_Kelvo.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/YaziciTanim.h"
#include "kelvora/data/PrintQueue.h"
#include "kelvora/data/Records.h"
#include "kelvora/data/TableState.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Parse.h"

#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>

using platform::Dialogs;
namespace data = kelvora::data;
namespace report = platform::report;

namespace {

const QString BillDesign = QStringLiteral("Adisyon.frf");
const QString KitchenDesign = QStringLiteral("Mutfak1.frf");
const QString HeaderSet = QStringLiteral("frDBDataSet1");
const QString LinesSet = QStringLiteral("frDBDataSet2");

} // namespace

void TMenu1::setUpPrinting()
{
    frReport1.setTitle(QStringLiteral("MutfakYazdir"));
    OpenDialog1.title = QStringLiteral("Dizayn Seç");
    OpenDialog1.filter = QStringLiteral("Frf (*.frf);;Tüm dosyalar (*)");
    OpenDialog1.initialDir = QStringLiteral(".");
    OpenDialog1.fileName = QStringLiteral("*.frf");

    spoolerPane = new QLabel(this);
    spoolerPane->setObjectName(QStringLiteral("spoolerPane"));
    spoolerPane->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    spoolerPane->hide();
    ui->statusLayout->insertWidget(ui->statusLayout->indexOf(ui->RzStatusPane11) + 1, spoolerPane);
}

// ---------------------------------------------------------------------------------------------
// Kitchen tickets

void TMenu1::YaziciTest()
{
    // A pass still printing: the next one starts after it.
    if (spoolerRun_)
        return;
    data::KitchenSpooler spooler(ADOConnection1, frReport1);
    const QVector<data::QueuedDocument> rows = spooler.queued();
    if (rows.isEmpty()) {
        showSpoolerProblem(QString());
        return;
    }
    // The timer runs on meanwhile: the floor plan and the counts keep up between tickets, and
    // the ticks start no pass until this one is over.
    QVector<data::KitchenDefinition> definitions;
    for (int i = 0; i < YaziciTanim1->definitionCount(); ++i)
        definitions.push_back({YaziciTanim1->definitionId(i), YaziciTanim1->definitionName(i),
                               YaziciTanim1->definitionDesign(i),
                               YaziciTanim1->definitionGroupNames(i)});
    spoolerRun_ = std::make_unique<data::KitchenSpooler::Run>(ADOConnection1, frReport1, rows, definitions);
    QMetaObject::invokeMethod(this, &TMenu1::continueSpooler, Qt::QueuedConnection);
}

void TMenu1::continueSpooler()
{
    if (!spoolerRun_)
        return;
    // One ticket at a time: whatever the user does meanwhile is handled between two steps.
    bool more = false;
    try {
        more = spoolerRun_->step();
    } catch (...) {
        reportTickError(platform::currentExceptionMessage());
    }
    if (more) {
        QMetaObject::invokeMethod(this, &TMenu1::continueSpooler, Qt::QueuedConnection);
        return;
    }
    // Whatever happens, the next tick may start a pass again.
    const auto over = qScopeGuard([this] { spoolerRun_.reset(); });
    const data::KitchenSpooler::Pass& pass = spoolerRun_->result();
    showSpoolerProblem(pass.failures.isEmpty() ? QString() : pass.failures.first());
    try {
        MasaOku();
    } catch (...) {
        reportTickError(platform::currentExceptionMessage());
    }
}

void TMenu1::showSpoolerProblem(const QString& why)
{
    setPane(spoolerPane, why);
    spoolerPane->setToolTip(why);
    spoolerPane->setVisible(!why.isEmpty());
}

void TMenu1::MutfakFisYazdir2Click()
{
    const qint64 bill = loadedBill();
    if (bill <= 0) {
        Dialogs::instance().inform(QStringLiteral("Önce bir adisyon açınız!"));
        return;
    }
    data::queueForKitchen(ADOConnection1, bill, kelvora::records::QueuedFromMainMenu);
}

// ---------------------------------------------------------------------------------------------
// The bill

qint64 TMenu1::loadedBill()
{
    if (!qStokFis.isActive() || qStokFis.isEmpty())
        return 0;
    return qStokFis.fieldByName(QStringLiteral("Irsaliye_id")).asInteger();
}

bool TMenu1::loadPrintData(qint64 docNo)
{
    qYazdirFis1.setSql(QStringLiteral("SELECT * FROM Stokisl Where Irsaliye_id=:pId"));
    qYazdirFis1.setParam(QStringLiteral("pId"), docNo);
    qYazdirFis1.open();
    qYazdirKal1.setSql(QStringLiteral("SELECT * FROM StokKal Where FisNo=:pId Order By Id"));
    qYazdirKal1.setParam(QStringLiteral("pId"), docNo);
    qYazdirKal1.open();
    frReport1.clearVariables();
    frReport1.setDataset(HeaderSet, &qYazdirFis1);
    frReport1.setDataset(LinesSet, &qYazdirKal1);
    if (qYazdirFis1.isEmpty()) {
        Dialogs::instance().inform(QStringLiteral("Adisyon bulunamadı!"));
        return false;
    }
    // Never a bill in the layout of whatever design was loaded before.
    if (!frReport1.LoadFromFile(BillDesign)) {
        Dialogs::instance().inform(frReport1.loadError());
        return false;
    }
    return true;
}

void TMenu1::AdisYazdirClick()
{
    // The bill of the table whose menu was used, as the table holds it now.
    const QString state = data::tableStateText(ADOConnection1, selectedTableId_);
    const qint64 bill = platform::parse::tryInt(state).value_or(0);
    if (bill <= 0) {
        MasaOku();
        Dialogs::instance().inform(QStringLiteral("Masada açık adisyon yok!"));
        return;
    }
    printBill(bill);
}

void TMenu1::printBill(qint64 docNo)
{
    if (!loadPrintData(docNo))
        return;
    switch (frReport1.Print()) {
    case report::PrintResult::NoPrinter:
        Dialogs::instance().inform(QStringLiteral("Yazıcı bulunamadı, adisyon yazdırılamadı!"));
        break;
    case report::PrintResult::Failed:
        Dialogs::instance().inform(frReport1.printError());
        break;
    default:
        break;
    }
}

void TMenu1::AdisyonFii2Click()
{
    const qint64 bill = loadedBill();
    if (bill <= 0) {
        Dialogs::instance().inform(QStringLiteral("Önce bir adisyon açınız!"));
        return;
    }
    if (loadPrintData(bill))
        frReport1.ShowReport();
}

// ---------------------------------------------------------------------------------------------
// Designs

void TMenu1::designReport(const QString& fileName)
{
    // Something to lay out while designing: the datasets as they stand, else a first row.
    if (!qYazdirFis1.isActive()) {
        qYazdirFis1.setSql(ADOConnection1.dialect().selectTop(1, QStringLiteral("* FROM Stokisl")));
        qYazdirFis1.open();
    }
    if (!qYazdirKal1.isActive()) {
        qYazdirKal1.setSql(ADOConnection1.dialect().selectTop(1, QStringLiteral("* From StokKal")));
        qYazdirKal1.open();
    }
    frReport1.setDataset(HeaderSet, &qYazdirFis1);
    frReport1.setDataset(LinesSet, &qYazdirKal1);
    frReport1.DesignReport(fileName);
}

void TMenu1::AdisyonFii1Click()
{
    designReport(BillDesign);
}

void TMenu1::MutfakFii1Click()
{
    designReport(KitchenDesign);
}

void TMenu1::Se1Click()
{
    if (!Dialogs::instance().pickFile(OpenDialog1)
        || QFileInfo(OpenDialog1.fileName).fileName() == QLatin1String("*.frf")
        || QFileInfo(OpenDialog1.fileName).fileName() == QLatin1String("*.*")) {
        Dialogs::instance().inform(QStringLiteral("Dosya Seçilmedi!"));
        return;
    }
    designReport(OpenDialog1.fileName);
}
