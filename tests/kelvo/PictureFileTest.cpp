// Table pictures are read only from regular files of a picture's size.
#include "KelvoFixture.h"

#include "platform/os/RegularFile.h"
#include "support/NotAFile.h"
#include "support/Watchdog.h"

#include <QFile>

using namespace kelvotest;

namespace {

// Something else under a table picture's name: said as a picture that cannot be read, and the
// hall shows the tables before it; a FIFO must not hold the floor plan.
TEST(KelvoFloorPlan, ATablePictureIsReadOnlyFromAFileOfAPicturesSize)
{
    const QString rows = QStringLiteral(R"(
INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Salon');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y, MasaResmi) VALUES
  (1, 'A', 'Salon', 0, 10, 10, 'Var.bmp'), (2, 'B', 'Salon', 0, 110, 10, 'Kotu.bmp'),
  (3, 'C', 'Salon', 0, 210, 10, '');
)");
    for (const test::NotAFileCase& c : test::NotAFileCases) {
        SCOPED_TRACE(c.name);
        Terminal t(rows);
        writePicture(t.term.dir(), QStringLiteral("Var.bmp"));
        QByteArray picture;
        {
            QFile f(t.term.dir() + QStringLiteral("/Images/Var.bmp"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            picture = f.readAll();
        }
        // The oversized one begins as a good picture, so that reading it whole would show it.
        ASSERT_TRUE(test::makeNotAFile(c.kind, t.term.dir() + QStringLiteral("/Images/Kotu.bmp"),
                                       platform::MaxPictureBytes + 1, picture));
        const QString reason = c.kind == test::NotAFile::Oversized ? QStringLiteral("32 MB'tan büyük")
                                                                   : QStringLiteral("bir dosya değil");
        t.dialogs.expectError(QStringLiteral("Images\\Kotu.bmp dosyası açılamıyor: ") + reason);
        test::Watchdog dog(std::string("the floor plan with a table picture that is a ") + c.name, 20000);
        t.startUp();
        t.dialogs.verify();
        EXPECT_EQ(t.logins, 1);
        ASSERT_EQ(Menu1->tableButtons().size(), 1);
        EXPECT_EQ(Menu1->tableButtons()[0]->caption(), QStringLiteral("A"));
    }
}

// A picture's name that leads to the open database file: never opened, since closing it would
// drop the terminal's locks on it.
TEST(KelvoFloorPlan, ATablePictureIsNeverTheOpenDatabase)
{
    Terminal t(QStringLiteral(R"(
INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Salon');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y, MasaResmi) VALUES
  (1, 'A', 'Salon', 0, 10, 10, ''), (2, 'B', 'Salon', 0, 110, 10, '..\DM_TEST.db');
)"));
    t.dialogs.expectError(QStringLiteral("Images\\..\\DM_TEST.db dosyası açılamıyor: programın açık veritabanı dosyası"));
    t.startUp();
    t.dialogs.verify();
    ASSERT_EQ(Menu1->tableButtons().size(), 1);
    EXPECT_TRUE(Menu1->ADOConnection1.isOpen());
}

} // namespace
