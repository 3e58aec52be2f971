// The settings window against its file: what it shows, what "Kaydet" writes and in what order.
#include "support/FakeOs.h"
#include "support/ScriptedDialogs.h"
#include "support/TestTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/GenelTan.h"
#include "platform/ui/ErrorGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Kelvora.INI in the terminal's directory: the file the settings window reads at creation and
// writes on save.
QString iniPath(const test::TestTerminal& t)
{
    return t.dir() + QStringLiteral("/Kelvora.INI");
}

// Reads the file as UTF-8 and splits it on '\n', dropping empty parts. Blank lines are therefore
// not counted, a missing file gives an empty list, and a '\r' from Windows line breaks would stay
// at the end of each line.
QStringList iniLines(const test::TestTerminal& t)
{
    QFile f(iniPath(t));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Truncates any existing file first. A failed open returns only from this helper, so the test goes
// on with whatever file is there.
void writeIni(const test::TestTerminal& t, const QByteArray& content)
{
    QFile f(iniPath(t));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// The window's controls, found by the names other windows know them by.
struct Controls {
    // Throws instead of returning null, so a renamed or retyped control fails the test with its
    // name rather than crashing on a null pointer.
    template <class W>
    static W* find(const char* name)
    {
        W* w = GenelTan1->findChild<W*>(QLatin1String(name));
        if (!w)
            throw std::runtime_error(std::string("no control ") + name);
        return w;
    }
    // The members are looked up when a Controls is constructed, so each Controls reflects the
    // window's children at that moment.
    QComboBox* cxComboBox1 = find<QComboBox>("cxComboBox1");
    QLineEdit* cxSpinEdit1 = find<QLineEdit>("cxSpinEdit1");
    QLineEdit* cxTextEdit1 = find<QLineEdit>("cxTextEdit1");
    QLineEdit* cxTextEdit2 = find<QLineEdit>("cxTextEdit2");
    QLineEdit* cxTextEdit3 = find<QLineEdit>("cxTextEdit3");
    QComboBox* cxComboBox2 = find<QComboBox>("cxComboBox2");
    QCheckBox* cxCheckBox1 = find<QCheckBox>("cxCheckBox1");
    QToolButton* RzToolButton1 = find<QToolButton>("RzToolButton1");
    QToolButton* RzToolButton2 = find<QToolButton>("RzToolButton2");
};

// Returns a new Controls, so every ui() call looks up all nine controls again and throws if any
// one is absent.
Controls ui()
{
    return {};
}

// Shows the window before clicking, so a test can check afterwards whether a successful save hid
// it.
void clickSave()
{
    GenelTan1->show();
    QTest::mouseClick(ui().RzToolButton1, Qt::LeftButton);
}

struct Shown {
    QString kasa, ekranSure, arabirim, garson, tartiFlag, depo;
    bool yazdir;
};

// Positional aggregate initialisation: the order of these values must follow the field order of
// Shown, with yazdir last.
Shown shown()
{
    return {ui().cxComboBox1->currentText(), ui().cxSpinEdit1->text(), ui().cxTextEdit1->text(),
            ui().cxTextEdit2->text(),        ui().cxTextEdit3->text(), ui().cxComboBox2->currentText(),
            ui().cxCheckBox1->isChecked()};
}

class GenelTan : public ::testing::Test {
protected:
    test::FakeLauncher launcher; // the login started with the windows starts "Arabirim"
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(GenelTan, WithoutSettingsFileShowsDefaultsAndSaveWritesThemInFixedOrder)
{
    test::TestTerminal t;
    t.createForms();

    const Shown s = shown();
    EXPECT_EQ(s.kasa, "Merkez Kasa");
    EXPECT_EQ(s.ekranSure, "5");
    EXPECT_EQ(s.arabirim, "dmveskomssql.exe");
    EXPECT_EQ(s.garson, "");
    EXPECT_EQ(s.tartiFlag, "27");
    EXPECT_EQ(s.depo, "Merkez Depo");
    EXPECT_TRUE(s.yazdir);
    EXPECT_EQ(GenelTan1->windowTitle(), "Genel Tanımlar");
    EXPECT_FALSE(QFile::exists(iniPath(t))) << "reading must not create the file";

    clickSave();

    // Garson is shown in the window but is not among the written keys, and the six keys come in
    // this order whatever order the window shows them in.
    EXPECT_EQ(iniLines(t), (QStringList{"[Tanimlar]", "Kasa=Merkez Kasa", "EkranSure=5",
                                        "Arabirim=dmveskomssql.exe", "TartiFlag=27", "Yazdir=1",
                                        "Depo=Merkez Depo"}));
    EXPECT_FALSE(GenelTan1->isVisible());
}

TEST_F(GenelTan, ReadsEveryKeyOfTheFile)
{
    test::TestTerminal t;
    // Lower-case section, mixed-case keys and CRLF line breaks are written on purpose, so every
    // read here goes through case-insensitive matching.
    writeIni(t, "[tanimlar]\r\nkasa=Bar Kasası\r\nEKRANSURE=12\r\nDepo=Mutfak\r\n"
                "Arabirim=arabirim.sh\r\nTartiFlag=29\r\nYazdir=0\r\n");
    t.createForms();

    const Shown s = shown();
    EXPECT_EQ(s.kasa, "Bar Kasası");
    EXPECT_EQ(s.ekranSure, "12");
    EXPECT_EQ(s.arabirim, "arabirim.sh");
    EXPECT_EQ(s.tartiFlag, "29");
    EXPECT_EQ(s.depo, "Mutfak");
    EXPECT_FALSE(s.yazdir);
}

TEST_F(GenelTan, YazdirIsAnIntegerWhereAnythingElseCountsAsAbsent)
{
    // " 0 " reads as unticked because the value is trimmed before it is parsed. "Hayır", "false"
    // and the empty value are not integers, so the default, ticked, applies.
    const struct {
        const char* stored;
        bool ticked;
    } cases[] = {
        {"0", false}, {"1", true}, {"2", true}, {"-1", true},
        {" 0 ", false}, {"Hayır", true}, {"false", true}, {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        test::TestTerminal t;
        t.setIni("Kelvora.INI", "Tanimlar", "Yazdir", QString::fromUtf8(c.stored));
        t.createForms();
        EXPECT_EQ(ui().cxCheckBox1->isChecked(), c.ticked);
    }
}

TEST_F(GenelTan, SaveWritesTheBoxAsOneOrZeroAndTextsAsTheyStand)
{
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        test::TestTerminal t;
        // The stored value is the opposite of the box's new state, so the expected line can only
        // come from the save.
        t.setIni("Kelvora.INI", "Tanimlar", "Yazdir", ticked ? "0" : "1");
        t.createForms();
        ui().cxCheckBox1->setChecked(ticked);
        ui().cxSpinEdit1->clear();
        QTest::keyClicks(ui().cxSpinEdit1, "on bes"); // no validation: the box is a text
        // A value holding ';', ',' and '=' is written and read back untouched.
        ui().cxComboBox1->setCurrentText("Kasa;2=Bahçe, üst");
        clickSave();

        const QStringList lines = iniLines(t);
        EXPECT_TRUE(lines.contains(ticked ? "Yazdir=1" : "Yazdir=0")) << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains("EkranSure=on bes"));
        EXPECT_TRUE(lines.contains("Kasa=Kasa;2=Bahçe, üst"));
        // What the window wrote, a new start reads back unchanged.
        EXPECT_EQ(TGenelTan1::readSettings().kasa, "Kasa;2=Bahçe, üst");
        EXPECT_EQ(TGenelTan1::readSettings().ekranSure, "on bes");
        EXPECT_EQ(TGenelTan1::readSettings().yazdir, ticked);
    }
}

TEST_F(GenelTan, SaveRewritesKeysInPlaceAndKeepsTheRestOfTheFile)
{
    test::TestTerminal t;
    // The file holds a key the window does not know (Not) and a second Kasa in another section.
    // The save must change only the first section's Kasa.
    writeIni(t, "[Tanimlar]\nYazdir=0\nNot=elle yazıldı\nKasa=Eski\n[Diger]\nKasa=Başka\n");
    t.createForms();
    ui().cxComboBox1->setCurrentText("Yeni");
    clickSave();

    // Kasa is rewritten on its own line. Yazdir keeps the file's 0, because the window showed the
    // file's value. The missing keys are appended at the end of [Tanimlar], before [Diger], whose
    // Kasa stays as it was.
    EXPECT_EQ(iniLines(t), (QStringList{"[Tanimlar]", "Yazdir=0", "Not=elle yazıldı", "Kasa=Yeni",
                                        "EkranSure=5", "Arabirim=dmveskomssql.exe",
                                        "TartiFlag=27", "Depo=Merkez Depo", "[Diger]",
                                        "Kasa=Başka"}));
}

TEST_F(GenelTan, CancelClosesWithoutWritingAndTheControlsKeepTheirValues)
{
    test::TestTerminal t;
    t.createForms();
    GenelTan1->show();
    ui().cxCheckBox1->setChecked(false);
    ui().cxComboBox1->setCurrentText("Teras");
    QTest::mouseClick(ui().RzToolButton2, Qt::LeftButton);

    EXPECT_FALSE(GenelTan1->isVisible());
    EXPECT_FALSE(QFile::exists(iniPath(t)));
    // The front of house reads the controls, so the unsaved values are in force.
    EXPECT_FALSE(ui().cxCheckBox1->isChecked());
    EXPECT_EQ(ui().cxComboBox1->currentText(), "Teras");
    // Showing it again reloads nothing.
    GenelTan1->show();
    EXPECT_EQ(ui().cxComboBox1->currentText(), "Teras");
    GenelTan1->close();
}

TEST_F(GenelTan, AFailedWriteIsShownAndTheWindowStaysOpen)
{
    test::TestTerminal t;
    t.createForms();
    // The folder is made after createForms, so reading at creation found no file and only the save
    // meets the folder.
    ASSERT_TRUE(QDir(t.dir()).mkdir("Kelvora.INI")); // a folder where the file should be
    QStringList errors;
    const platform::ErrorSink before =
        platform::setErrorSink([&](const QString& m) { errors << m; });
    GenelTan1->show();
    QTest::mouseClick(ui().RzToolButton1, Qt::LeftButton);
    platform::setErrorSink(before);

    // One error naming the file, and the window stays visible so the user can try again. A
    // successful save hides it instead.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("Kelvora.INI")) << errors.first().toStdString();
    EXPECT_TRUE(GenelTan1->isVisible());
    GenelTan1->close();
}

} // namespace
