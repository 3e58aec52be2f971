// The designer as a user works it: open a design, place, drag and edit objects, bind a field,
// save; the report then holds the saved design. Closing with changes asks first.
#include "support/Columns.h"
#include "ReportFixture.h"

#include "support/FakeReportPrinter.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>

using namespace reporttest;
using test::FakeReportPrinter;
using testsupport::DlgAnswer;
using testsupport::ScriptedDialogs;

namespace {

const QString kFile = QStringLiteral("Adisyon.frf");

// The design has two bands: a title whose text carries the name "baslik", and a master band bound
// to frDBDataSet2 that prints its Aciklama field. The printer "Kasa" is the one the preview test
// expects jobs to go to when it exists.
Design bill()
{
    Design d = design({band(BandKind::Title, 10, {text(0, 0, 40, 5, QStringLiteral("ADİSYON"), QStringLiteral("baslik"))}),
                       band(BandKind::Master, 6, {text(0, 0, 40, 5, QStringLiteral("[Aciklama]"))},
                            QStringLiteral("frDBDataSet2"))});
    d.printer = QStringLiteral("Kasa");
    return d;
}

// ASSERT_TRUE needs a function returning void. A failed open ends only this helper and marks the
// test failed; the caller goes on.
void writeFile(const QString& name, const QByteArray& content)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString& name)
{
    QFile f(name);
    // A file that cannot be opened reads as an empty array, so a before-and-after comparison also
    // works when the file is missing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A point of a band (mm from its printable corner) in the canvas's viewport.
QPoint at(ReportDesigner& d, int band, QPointF mm)
{
    // Scene units are millimetres times SceneScale. The page's left margin plus the band's top
    // gives the scene point, which the canvas maps to viewport pixels for the mouse events.
    const double k = ReportDesigner::SceneScale;
    const QPointF scene((d.design().page.marginLeft + mm.x()) * k, (d.bandTop(band) + mm.y()) * k);
    return d.canvas->mapFromScene(scene);
}

void drag(QWidget* w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // The move carries the left button in its buttons, so the canvas sees a drag rather than a
    // hover. Only one move is sent, straight from the press point to the end point.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    QApplication::processEvents();
}

// A turn of the mouse wheel over a widget, as the window system delivers it: to the window,
// which hands it to the widget under the pointer. notches > 0 turns it away from the user.
void wheelOver(QWidget* w, int notches)
{
    QWidget* top = w->window();
    const QPoint pos = w->mapTo(top, w->rect().center());
    // One notch is 120 in Qt's angle delta. The position is in the window's coordinates because
    // the event is handed to the window, not to the widget.
    QWheelEvent e(QPointF(pos), QPointF(top->mapToGlobal(pos)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    // With this flag, spontaneous() reports true for the event, as it does for events that come
    // from the window system.
    QSpontaneKeyEvent::setSpontaneous(&e);
    // notify, not sendEvent: that would mark it as sent by the program.
    qApp->notify(top->windowHandle(), &e);
    QApplication::processEvents();
}

// Each test gets a fresh bill written to kFile and two one-row datasets: frDBDataSet1 with Masa 5
// and 12.5, and frDBDataSet2 with Çay. Members are built before this body runs, so the file is
// written after dir, printers and dialogs exist.
struct Fixture {
    Fixture()
    {
        writeFile(kFile, writeDesign(bill()));
        report.setDataset(QStringLiteral("frDBDataSet1"),
                          table({QStringLiteral("Unvan"), QStringLiteral("Toplam")}, {{QStringLiteral("Masa 5"), 12.5}}));
        report.setDataset(QStringLiteral("frDBDataSet2"), table({QStringLiteral("Aciklama")}, {{QStringLiteral("Çay")}}));
    }
    test::TestDb dir{QString(), test::TestDb::Schema::None};
    // There is one printer, "Kasa", which is also the default; tests that need other printers call
    // setPrinters.
    FakeReportPrinter printers{{QStringLiteral("Kasa")}, QStringLiteral("Kasa")};
    ScriptedDialogs dialogs;
    platform::report::Report report;
};

} // namespace

TEST(DesignerTest, PlaceDragEditBindAndSave)
{
    Fixture f;
    ASSERT_TRUE(f.report.LoadFromFile(kFile));
    // The callback runs when DesignReport shows the designer as a modal dialog. Everything in it
    // acts on that live designer, and closing the designer ends the modal run.
    auto driver = testsupport::onModal<ReportDesigner>([&](ReportDesigner& d) {
        d.canvas->resize(900, 700);
        QApplication::processEvents();
        // A text placed where the user clicks in the title band.
        QTest::mouseClick(d.btnText, Qt::LeftButton);
        // With the text tool chosen, a click at 45, 2 mm in band 0 adds a second object there,
        // after the title text. The 0.5 mm tolerance covers pixel rounding between scene and
        // viewport.
        QTest::mouseClick(d.canvas->viewport(), Qt::LeftButton, {}, at(d, 0, QPointF(45, 2)));
        QApplication::processEvents();
        ASSERT_EQ(d.design().bands[0].objects.size(), 2);
        const ReportObject placed = d.design().bands[0].objects[1];
        EXPECT_NEAR(placed.x, 45, 0.5);
        EXPECT_NEAR(placed.y, 2, 0.5);

        // Its text typed in the properties; a field bound from the data list.
        d.propText->setPlainText(QStringLiteral("Masa: "));
        // MatchRecursive is needed because fields sit under their dataset in the tree. Emitting
        // the signal stands in for a double-click, which appends the dataset-qualified field name
        // to the typed text.
        const auto fields = d.fieldTree->findItems(QStringLiteral("Unvan"), Qt::MatchRecursive);
        ASSERT_EQ(fields.size(), 1);
        emit d.fieldTree->itemDoubleClicked(fields[0], 0);
        EXPECT_EQ(d.design().bands[0].objects[1].text, QStringLiteral("Masa: [frDBDataSet1.Unvan]"));

        // The first text dragged 10 mm to the right, then made 2 mm taller in the properties.
        drag(d.canvas->viewport(), at(d, 0, QPointF(5, 2)), at(d, 0, QPointF(15, 2)));
        // The drag starts at 5, 2 mm, inside the first text (0 to 40 mm wide), so it selects that
        // object and moves it by 10 mm.
        ASSERT_EQ(d.selectedObject(), 0);
        EXPECT_NEAR(d.design().bands[0].objects[0].x, 10, 0.5);
        d.propH->setValue(7);
        EXPECT_EQ(d.design().bands[0].objects[0].h, 7);

        // Undo takes back the last change only.
        QTest::mouseClick(d.btnUndo, Qt::LeftButton);
        // Undo takes back only the height change: h returns to 5 while x stays 10. Redo brings
        // back 7, so the file saved next holds x 10 and h 7.
        EXPECT_EQ(d.design().bands[0].objects[0].h, 5);
        QTest::mouseClick(d.btnRedo, Qt::LeftButton);
        QTest::mouseClick(d.btnSave, Qt::LeftButton);
        QTest::mouseClick(d.btnClose, Qt::LeftButton);
    });
    // With no file argument, DesignReport uses the file loaded above. It returns true here because
    // the designer saved, and runs() shows the modal callback ran exactly once.
    EXPECT_TRUE(f.report.DesignReport());
    EXPECT_EQ(driver.runs(), 1);
    f.dialogs.verify();

    const DesignRead saved = readDesign(readFile(kFile));
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(saved.design == f.report.design());
    EXPECT_EQ(saved.design.bands[0].objects[0].x, 10);
    EXPECT_EQ(saved.design.bands[0].objects[0].h, 7);
    ASSERT_TRUE(f.report.PrepareReport());
    // The placed text reads Unvan from frDBDataSet1's only row, while the master band prints Çay
    // from frDBDataSet2.
    EXPECT_EQ(f.report.prepared().texts(0), (QStringList{"ADİSYON", "Masa: Masa 5", "Çay"}));
}

TEST(DesignerTest, ClosingWithChangesAsksFirst)
{
    // For Cancel the user closes twice. The first answer keeps the designer open; the second close
    // is answered No, so the modal run ends without saving.
    const struct {
        DlgAnswer answer;
        bool saved;
        int closes; // how often the user closes
    } cases[] = {{DlgAnswer::Cancel, false, 2}, {DlgAnswer::No, false, 1}, {DlgAnswer::Yes, true, 1}};
    for (const auto& c : cases) {
        Fixture f;
        const QByteArray before = readFile(kFile);
        auto driver = testsupport::onModal<ReportDesigner>([&](ReportDesigner& d) {
            // Adding a summary band is the unsaved change that makes closing ask.
            d.addBand(BandKind::Summary);
            for (int i = 0; i < c.closes; ++i) {
                // Only the last close of the Cancel case is scripted as No; every other close gets
                // the case's own answer.
                f.dialogs.expectAsk(QStringLiteral("Dikkat"), QStringLiteral("Değişiklikler kaydedilsin mi?"),
                                    c.answer == DlgAnswer::Cancel && i + 1 == c.closes ? DlgAnswer::No : c.answer);
                d.close();
                // The designer stays visible after each close except the last.
                EXPECT_EQ(d.isVisible(), i + 1 < c.closes);
            }
        });
        // DesignReport reports whether the design was saved. The file stays byte for byte the same
        // exactly when it was not, and the report's own design gets the summary band only on Yes.
        EXPECT_EQ(f.report.DesignReport(kFile), c.saved);
        f.dialogs.verify();
        EXPECT_EQ(readFile(kFile) == before, !c.saved);
        EXPECT_EQ(f.report.design().band(BandKind::Summary) != nullptr, c.saved);
    }
}

TEST(DesignerTest, AMissingFileStartsEmptyAndAForeignOneIsKeptBeside)
{
    Fixture f;
    // The length 14 is given so the bytes after the NUL are kept. The designer is expected to open
    // this content with no bands.
    writeFile(QStringLiteral("Eski.frf"), QByteArray("FRF2\x00\x01 binary", 14));
    for (const QString& file : {QStringLiteral("Yeni.frf"), QStringLiteral("Eski.frf")}) {
        auto driver = testsupport::onModal<ReportDesigner>([&](ReportDesigner& d) {
            // Yeni.frf does not exist and Eski.frf holds no readable design, so both are expected
            // to start with no bands.
            EXPECT_TRUE(d.design().bands.isEmpty());
            d.addBand(BandKind::Master);
            EXPECT_TRUE(d.save());
            d.close();
        });
        EXPECT_TRUE(f.report.DesignReport(file));
        EXPECT_TRUE(readDesign(readFile(file)).ok);
    }
    // Saving over the unreadable file kept its old bytes under the same name with .bak added.
    EXPECT_EQ(readFile(QStringLiteral("Eski.frf.bak")), QByteArray("FRF2\x00\x01 binary", 14));
}

TEST(DesignerTest, PreviewUsesTheReportsDataAndPrintsNothing)
{
    Fixture f;
    QStringList shown;
    // This handler is registered before the designer's, because the preview opens from inside the
    // designer's callback when btnPreview is clicked.
    auto preview = testsupport::onModal<ReportPreview>([&](ReportPreview& p) {
        shown = p.report().texts(0);
        p.close();
    });
    auto driver = testsupport::onModal<ReportDesigner>([&](ReportDesigner& d) {
        QTest::mouseClick(d.btnPreview, Qt::LeftButton);
        d.close();
    });
    EXPECT_FALSE(f.report.DesignReport(kFile));
    // The preview shows the title and the master band's Çay, and no job reaches the fake printer.
    // DesignReport returns false because nothing was saved.
    EXPECT_EQ(shown, (QStringList{"ADİSYON", "Çay"}));
    EXPECT_TRUE(f.printers.jobs().isEmpty());
}

TEST(DesignerTest, ThePreviewPrintsOnTheDesignsPrinter)
{
    const struct {
        QStringList printers;
        const char* byDefault;
        const char* expected;
    } cases[] = {
        {{"Ofis", "Kasa"}, "Ofis", "Kasa"},
        {{"Ofis", "Depo"}, "Depo", "Depo"}, // the design's printer missing: the default
        {{"Ofis", "Depo"}, "", "Ofis"},     // and no default: the first
    };
    // The fixture's printer list is replaced for each case. The preview's print button sends one
    // job, whose printer must be the design's "Kasa" if it is listed, else the default, else the
    // first printer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Fixture f;
        f.printers.setPrinters(c.printers, QString::fromLatin1(c.byDefault));
        auto preview = testsupport::onModal<ReportPreview>([&](ReportPreview& p) {
            QTest::mouseClick(p.btnPrint, Qt::LeftButton);
            p.close();
        });
        auto driver = testsupport::onModal<ReportDesigner>([&](ReportDesigner& d) {
            QTest::mouseClick(d.btnPreview, Qt::LeftButton);
            d.close();
        });
        f.report.DesignReport(kFile);
        ASSERT_EQ(f.printers.jobs().size(), 1);
        EXPECT_EQ(f.printers.jobs()[0].printer, QString::fromLatin1(c.expected));
    }
}

TEST(DesignerTest, KeysMoveAndDeleteAndBandsTakeTheirOptions)
{
    Fixture f;
    auto driver = testsupport::onModal<ReportDesigner>([&](ReportDesigner& d) {
        // select(1, 0) picks object 0 of band 1. Right then moves it 0.5 mm and Shift+Down moves
        // it 0.1 mm, as the expected x and y show.
        d.select(1, 0);
        d.canvas->setFocus();
        QTest::keyClick(d.canvas, Qt::Key_Right);
        QTest::keyClick(d.canvas, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_DOUBLE_EQ(d.design().bands[1].objects[0].x, 0.5);
        EXPECT_DOUBLE_EQ(d.design().bands[1].objects[0].y, 0.1);

        // The lines print as labels, three side by side.
        d.select(1, -1);
        // The select(1, -1) just before, with object index -1, selects the band itself, so the
        // band's properties are the ones being set.
        d.propBandColumns->setValue(3);
        EXPECT_EQ(d.design().bands[1].columns, 3);
        EXPECT_FALSE(d.propBandRepeat->isEnabled()) << "only headers repeat";

        // A bar code of another kind.
        const int code = d.addObject(1, ObjectKind::Barcode, QPointF(40, 0));
        // addObject returns the new object's index, which is used to select it. Delete then
        // removes only the bar code, leaving band 1 with its one text.
        d.select(1, code);
        d.propKind->setCurrentIndex(d.propKind->findData(QStringLiteral("ean13")));
        EXPECT_EQ(d.design().bands[1].objects[code].symbology, QStringLiteral("ean13"));
        d.canvas->setFocus();
        QTest::keyClick(d.canvas, Qt::Key_Delete);
        EXPECT_EQ(d.design().bands[1].objects.size(), 1);
        EXPECT_TRUE(d.save());
        d.close();
    });
    EXPECT_TRUE(f.report.DesignReport(kFile));
    // The column count survives the save and reaches the report's design.
    EXPECT_EQ(f.report.design().bands[1].columns, 3);
}

// A terminal's screen of 1366 x 768, less a title bar: every control of the designer can be
// reached, the side panel scrolling to what lies below.
TEST(DesignerTest, EverythingIsReachableOnA1366By768Screen)
{
    Fixture f;
    ReportDesigner d(bill(), kFile, ReportInput(), nullptr);
    // 40 pixels are taken off for the title bar. The minimum size hint has to fit that size, or
    // resizing would leave the window larger than the screen.
    const QSize screen(1366, 768 - 40);
    EXPECT_LE(d.minimumSizeHint().width(), screen.width());
    EXPECT_LE(d.minimumSizeHint().height(), screen.height());
    d.resize(screen);
    d.show();
    QApplication::processEvents();
    ASSERT_EQ(d.size(), screen);
    // A widget counts as shown when its rectangle lies inside the window and nothing clips it, so
    // that its visible region is its whole rectangle.
    const auto shown = [&](QWidget* w) {
        const QRect inWindow(w->mapTo(&d, QPoint(0, 0)), w->size());
        return d.rect().contains(inWindow) && w->visibleRegion().boundingRect() == w->rect();
    };
    auto* printer = d.findChild<QComboBox*>(QStringLiteral("pagePrinter"));
    auto* side = d.findChild<QScrollArea*>(QStringLiteral("sidePanel"));
    ASSERT_TRUE(printer && side);
    // The side panel is scrolled to each control before it is checked, since the panel may not
    // show all of its controls at once.
    side->ensureWidgetVisible(printer);
    QApplication::processEvents();
    EXPECT_TRUE(shown(printer));
    // The buttons and the status line are checked only for lying inside the window.
    for (QWidget* w : std::initializer_list<QWidget*>{d.btnClose, d.btnSave, d.status})
        EXPECT_TRUE(d.rect().contains(QRect(w->mapTo(&d, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
    // The field tree must keep at least 100 pixels in sight.
    EXPECT_GE(d.fieldTree->visibleRegion().boundingRect().height(), 100);
    side->ensureWidgetVisible(d.propX);
    QApplication::processEvents();
    EXPECT_TRUE(shown(d.propX));
}

// The wheel over the properties scrolls them; it edits a value only in the box the user is in.
TEST(DesignerTest, TheWheelScrollsThePropertiesAndEditsOnlyTheBoxInUse)
{
    Fixture f;
    Design start = bill();
    // Band 1 starts at 27 mm high, so the last step can show one notch adding 0.5 mm.
    start.bands[1].height = 27;
    ReportDesigner d(start, kFile, ReportInput(), nullptr);
    // At 500 pixels high the side panel needs scrolling, which the scroll bar's maximum then
    // confirms.
    d.resize(1000, 500);
    d.show();
    QApplication::processEvents();
    auto* side = d.findChild<QScrollArea*>(QStringLiteral("sidePanel"));
    ASSERT_NE(side, nullptr);
    QScrollBar* bar = side->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the panel should need scrolling";

    // One edit typed in: the lines print three side by side.
    d.select(1, -1);
    // The value is typed and confirmed with Return, making one undoable edit that the undo below
    // must take back.
    QTest::mouseClick(d.propBandColumns, Qt::LeftButton);
    d.propBandColumns->clear();
    QTest::keyClicks(d.propBandColumns, QStringLiteral("3"));
    QTest::keyClick(d.propBandColumns, Qt::Key_Return);
    ASSERT_EQ(d.design().bands[1].columns, 3);
    const Design edited = d.design();
    d.canvas->setFocus();

    // In Qt, spin boxes and combo boxes change their value on the wheel by default. Here each one
    // the pointer passes over must leave its value alone and let the panel scroll.
    QWidget* const passed[] = {d.propBandHeight, d.propBandColumns, d.propBandDataset,
                               d.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth")),
                               d.findChild<QDoubleSpinBox*>(QStringLiteral("marginBottom")),
                               d.findChild<QComboBox*>(QStringLiteral("pagePrinter"))};
    for (QWidget* w : passed) {
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->objectName().toStdString());
        side->ensureWidgetVisible(w);
        QApplication::processEvents();
        const int at = bar->value();
        // A negative delta, turning towards the user, scrolls down. At the bottom the turn goes
        // the other way, so the scroll bar can move either way.
        const bool down = at < bar->maximum();
        wheelOver(w, down ? -1 : 1);
        EXPECT_TRUE(down ? bar->value() > at : bar->value() < at) << at << " -> " << bar->value();
        // The design must still equal the one after the typed edit, and the widget must not have
        // taken focus from the canvas.
        EXPECT_TRUE(d.design() == edited);
        EXPECT_FALSE(w->hasFocus());
    }
    EXPECT_EQ(d.design().bands[1].height, 27);
    test::picture(&d, QStringLiteral("Designer-after-wheel"));

    // "Geri Al" once takes back the typed edit: the wheel left nothing to undo.
    QTest::mouseClick(d.btnUndo, Qt::LeftButton);
    // One undo gives back the starting design, which shows the wheel added no steps to the undo
    // history.
    EXPECT_TRUE(d.design() == start);

    // In the box the user clicked into, the wheel steps the value.
    d.select(1, -1);
    side->ensureWidgetVisible(d.propBandHeight);
    QApplication::processEvents();
    // After the click the box has focus, and one notch away from the user then raises the height
    // from 27 to 27.5.
    QTest::mouseClick(d.propBandHeight, Qt::LeftButton);
    ASSERT_TRUE(d.propBandHeight->hasFocus());
    wheelOver(d.propBandHeight, 1);
    EXPECT_EQ(d.design().bands[1].height, 27.5);
}
