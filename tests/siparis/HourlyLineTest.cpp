// A line priced by the hour is charged alike in the order window and in the bill window at one
// moment: its minutes since its start at its hourly price, whatever quantity was typed.
#include "adisyon/AdisyonFixture.h"

#include "kelvora/front/OrderLineGrid.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/ui/Formatter.h"
#include "ui_Kelvo.h"
#include "ui_SiparisUnit2.h"

using adisyon::BillTerminal;
using kelvora::BillGrid;
using platform::Formatter;

namespace {

// Quantity and amount of the order window's line of a product, as its columns show them.
QString orderLine(const QString& kod)
{
    const TOrderLineGrid& g = *SiparisForm1->cxGrid1TableView1;
    for (int r = 0; r < g.recordCount(); ++r)
        if (g.text(r, TOrderLineGrid::cxGrid1Kod) == kod)
            return Formatter::quantity(g.number(r, TOrderLineGrid::cxGrid1Miktar)) + u'|'
                + Formatter::number(g.number(r, TOrderLineGrid::cxGrid1Tutar), Formatter::AmountFormat);
    return QStringLiteral("<none>");
}

// The same of the bill window's line.
QString billLine(BillTerminal& t, const QString& kod)
{
    const BillGrid& g = t.billGrid();
    for (int r = 0; r < g.recordCount(); ++r)
        if (g.displayText(r, BillGrid::cxGridKod) == kod)
            return g.displayText(r, BillGrid::cxGridMiktar) + u'|' + g.displayText(r, BillGrid::cxGridTutar);
    return QStringLiteral("<none>");
}

TEST(HourlyLine, OrderAndBillWindowsChargeItAlikeAtOneMoment)
{
    BillTerminal t; // 00:15:30; table M1's billiard runs since 23:30
    Ui::TSiparisForm1& order = *SiparisForm1->ui;
    // The order saved, then its table's bill opened at the same moment: the billiard as the
    // order window shows it after the save, and as the bill window shows it.
    const auto savedAndOpened = [&](const QString& table) {
        BillTerminal::click(order.suiButton1);
        EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
        const QString shown = orderLine(QStringLiteral("BLD"));
        SiparisForm1->close();
        t.tick();
        t.openBill(table);
        return shown + QStringLiteral(" ~ ") + billLine(t, QStringLiteral("BLD"));
    };

    // A billiard started on the free table M3 with "1" in the quantity box: no minutes yet.
    QTest::mouseClick(t.button(QStringLiteral("M3")), Qt::LeftButton);
    ASSERT_TRUE(SiparisForm1->isVisible());
    order.cxTextEdit2->setText(QStringLiteral("1"));
    QTest::keyClicks(order.cxTextEdit1, QStringLiteral("BLD"));
    QTest::keyClick(order.cxTextEdit1, Qt::Key_Return);
    EXPECT_EQ(orderLine(QStringLiteral("BLD")), QStringLiteral("0|0,00"));
    order.cxDBLookupComboBox1->setCurrentIndex(0);
    emit order.cxDBLookupComboBox1->activated(0);
    EXPECT_EQ(savedAndOpened(QStringLiteral("M3")), QStringLiteral("0|0,00 ~ 0|0,00"));
    BillTerminal::click(t.bill().RzToolButton2);

    // 01:00:30: M1's bill reviewed into a new order counts 90 minutes, whatever was stored.
    t.clock.set(QDateTime(QDate(2024, 3, 2), QTime(1, 0, 30)));
    BillTerminal::click(Menu1->ui->RzGroup1Siparis);
    ASSERT_TRUE(SiparisForm1->isVisible());
    platform::Query& list = SiparisForm1->qTeslimat1;
    for (list.first(); !list.eof() && list.fieldByName(QStringLiteral("Irsaliye_id")).asInteger() != 10;)
        list.next();
    ASSERT_FALSE(list.eof());
    BillTerminal::click(order.suiButton6);
    EXPECT_EQ(orderLine(QStringLiteral("BLD")), QStringLiteral("90|150,00"));

    // 01:10:30: saved, and opened in the bill window at that moment: 100 minutes in both.
    t.clock.set(QDateTime(QDate(2024, 3, 2), QTime(1, 10, 30)));
    EXPECT_EQ(savedAndOpened(QStringLiteral("M1")), QStringLiteral("100|166,67 ~ 100|166,67"));
    t.dialogs.verify();
}

} // namespace
