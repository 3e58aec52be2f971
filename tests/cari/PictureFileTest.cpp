// A customer's picture is read only from a regular file of a picture's size.
#include "CariFixture.h"

#include "platform/os/RegularFile.h"
#include "support/NotAFile.h"
#include "support/Watchdog.h"

#include <QAction>
#include <QImage>

using namespace cari;

namespace {

using PictureFileTest = CariTest;

TEST_F(PictureFileTest, ACustomerPictureIsReadOnlyFromAFileOfAPicturesSize)
{
    const QString good = t.dir() + QStringLiteral("/yuz.png");
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(good));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray picture = f.readAll();
    CariKart1->showCustomer(QStringLiteral("1"));

    int n = 0;
    for (const test::NotAFileCase& c : test::NotAFileCases) {
        SCOPED_TRACE(c.name);
        const QString path = t.dir() + QStringLiteral("/resim%1.png").arg(++n);
        // The oversized one begins as a good picture, so that reading it whole would show it.
        ASSERT_TRUE(test::makeNotAFile(c.kind, path, platform::MaxPictureBytes + 1, picture));
        const QString reason = c.kind == test::NotAFile::Oversized ? QStringLiteral("32 MB'tan büyük")
                                                                   : QStringLiteral("bir dosya değil");
        dialogs.expectPickFile(path);
        {
            test::Watchdog dog(std::string("choosing a customer picture that is a ") + c.name, 10000);
            CariKart1->ResimEkle1->trigger();
            QCoreApplication::processEvents();
        }
        dialogs.verify();
        EXPECT_EQ(errors, QStringList{QStringLiteral("Dosya okunamadı: %1 (%2)").arg(path, reason)});
        errors.clear();
        EXPECT_TRUE(CariKart1->picture().isNull());
    }
    // A picture from a file is taken as before.
    dialogs.expectPickFile(good);
    CariKart1->ResimEkle1->trigger();
    EXPECT_EQ(CariKart1->picture().size(), QSize(40, 30));
    click(kart().ToolButton6);
    EXPECT_EQ(db("SELECT Resim FROM CariKart WHERE Kod='1'").toByteArray(), picture);
}

} // namespace
