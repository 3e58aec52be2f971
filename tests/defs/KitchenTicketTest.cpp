// A kitchen printer defined in the printer window gets the tickets of its groups at once.
#include "DefsFixture.h"
#include "support/FakeReportPrinter.h"

#include "kelvora/backoffice/GenelTan.h"
#include "platform/report/Design.h"
#include "ui_GenelTan.h"

#include <QAbstractItemView>
#include <QFile>

using namespace defs;
namespace report = platform::report;

namespace {

// One bill with a line of each group, and no kitchen printer yet. A group's name may hold the
// grid's own delimiter: the spooler must still see it as one name.
const QString kBill = QStringLiteral(R"(
INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Salon');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum) VALUES (1, 'M1', 'Salon', 7);
INSERT INTO Gruplar (Id, Grup) VALUES (1, 'Izgara'), (2, 'İçecek'), (3, 'Tatlı'',''Pasta');
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES (7, 'Adisyon', 'Acik', '1', 'M1');
INSERT INTO StokKal (FisNo, Aciklama, Miktar, Yazdir, Grup) VALUES
  (7, 'Köfte', 1, 0, 'Izgara'), (7, 'Ayran', 2, 0, 'İçecek'), (7, 'Baklava', 1, 0, 'Tatlı'',''Pasta');
)");

// A ticket design: one line per printed line, on the named printer.
void writeTicketDesign(const QString& path, const QString& printer)
{
    report::Design d;
    d.printer = printer;
    d.page.height = 0;
    report::Band lines;
    lines.kind = report::BandKind::Master;
    lines.dataset = QStringLiteral("frDBDataSet2");
    report::ReportObject line;
    line.w = 150;
    line.text = QStringLiteral("[Aciklama]");
    lines.objects << line;
    d.bands = {lines};
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(report::writeDesign(d));
}

} // namespace

TEST(KitchenTickets, ANewPrinterWithTwoGroupsPrintsTheirLines)
{
    test::FakeReportPrinter printers({QStringLiteral("Tatlıhane"), QStringLiteral("Kasa")}, QStringLiteral("Kasa"));
    DefsTerminal t(kBill);
    ASSERT_TRUE(GenelTan1->ui->cxCheckBox1->isChecked()); // a print manager
    writeTicketDesign(t.term.dir() + QStringLiteral("/Tatli.frf"), QStringLiteral("Tatlıhane"));

    YaziciTanim1->show();
    platform::DataGrid* g = gridOf(YaziciTanim1);
    t.press(YaziciTanim1, Nav::Insert);
    DefsTerminal::type(g, 0, TYaziciTanim1::NameColumn, QStringLiteral("Tatlıcı"));
    t.dialogs.expectPickFile(t.term.dir() + QStringLiteral("/Tatli.frf"));
    DefsTerminal::pressCellButton(g, 0, TYaziciTanim1::DesignColumn);
    DefsTerminal::clickCell(g, 0, TYaziciTanim1::GroupsColumn);
    QTest::keyClick(g->view(), Qt::Key_F2);
    auto* box = DefsTerminal::editor<QComboBox>(g);
    ASSERT_NE(box, nullptr);
    QCoreApplication::processEvents();
    QAbstractItemView* list = box->view();
    for (int i : {1, 2})
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(i, 0)).center());
    box->hidePopup();
    t.press(YaziciTanim1, Nav::Post);
    t.dialogs.verify();
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(t.value(QStringLiteral("SELECT GrupAdi FROM YaziciTanim")).toString(), QStringLiteral("6"));

    t.db().execScript(QStringLiteral("INSERT INTO Yazici (Yazdir, Yazici) VALUES (7, 1);"));
    t.tick();
    ASSERT_EQ(printers.jobs().size(), 1);
    EXPECT_EQ(printers.jobs()[0].printer, QStringLiteral("Tatlıhane"));
    EXPECT_EQ(printers.jobs()[0].title, QStringLiteral("Mutfak_7"));
    EXPECT_EQ(printers.jobs()[0].texts(), QStringList({QStringLiteral("Ayran"), QStringLiteral("Baklava")}));
}
