// Which system the first dialog shows, and which driver files the WOW64 answer picks.
#include "PaviloFixture.h"
#include "pavilo/OsDetect.h"

#include <QRadioButton>

namespace pavilotest {
namespace {

// One detection case: the version record the emulated system reports (platform id, major, minor),
// whether its extended and basic version queries succeed, and what must follow: the OsType value,
// the id of the checked radio button and whether that button is visible.
struct OsCase {
    int platformId, major, minor;
    bool extendedWorks, basicWorks;
    int osType;   // after the first detection of a run
    int radio;    // checked radio button, 0: none
    bool radioVisible;
};

// Lets gtest name a failing parameter by its input alone, so the case 2, 5, 1 with the extended
// query refused prints as "2 5.1 no-ext".
void PrintTo(const OsCase& c, std::ostream* os)
{
    *os << c.platformId << " " << c.major << "." << c.minor << (c.extendedWorks ? "" : " no-ext")
        << (c.basicWorks ? "" : " no-basic");
}

class Detection : public PaviloTest, public ::testing::WithParamInterface<OsCase> {};

TEST_P(Detection, FirstDialogChecksTheDetectedSystem)
{
    const OsCase& c = GetParam();
    sys->setVersion({c.platformId, c.major, c.minor, 0, {}}, c.extendedWorks, c.basicWorks);
    // Starts at -1 so that a dialog that never opened stays apart from one that opened with no
    // radio checked, which reports 0.
    int checked = -1;
    bool visible = false;
    runChain([&](pavilo::SelectOsDialog& d) {
        checked = d.checkedRadioId();
        // The null check covers an id with no button behind it; visible then stays false, as every
        // case expecting radio 0 also expects.
        if (QRadioButton* r = d.radio(checked))
            visible = r->isVisible();
        click(d.ui->Button1010);
    });
    EXPECT_EQ(pavilo::OsType, c.osType);
    EXPECT_EQ(checked, c.radio);
    EXPECT_EQ(visible, c.radioVisible);
}

// Platform 1 versions give types 1 and 2 on hidden radios, and platform 2 pairs give types 3 to 9
// on visible ones. A pair not in the table, such as 4.50, 6.3 or 10.0, gives 0 and no checked
// radio. Platforms 3 and 0 both end at type 4. The last two cases fall back to the basic record,
// and with both queries refused give 0.
INSTANTIATE_TEST_SUITE_P(
    Versions, Detection,
    ::testing::Values(OsCase{1, 4, 0, true, true, 1, 1000, false},
                      OsCase{1, 4, 10, true, true, 2, 1001, false},
                      OsCase{1, 4, 90, true, true, 2, 1001, false},
                      OsCase{1, 4, 50, true, true, 0, 0, false},
                      OsCase{2, 3, 51, true, true, 3, 1002, false},
                      OsCase{2, 4, 0, true, true, 3, 1002, false},
                      OsCase{2, 5, 0, true, true, 4, 1003, true},
                      OsCase{2, 5, 1, true, true, 5, 1004, true},
                      OsCase{2, 5, 2, true, true, 6, 1011, true},
                      OsCase{2, 6, 0, true, true, 7, 1020, true},
                      OsCase{2, 6, 1, true, true, 8, 1005, true},
                      OsCase{2, 6, 2, true, true, 9, 1006, true},
                      OsCase{2, 6, 3, true, true, 0, 0, false},
                      OsCase{2, 10, 0, true, true, 0, 0, false},
                      OsCase{3, 1, 0, true, true, 4, 1003, true},
                      OsCase{0, 6, 1, true, true, 4, 1003, true},
                      // the basic record when the extended one is refused
                      OsCase{2, 5, 1, false, true, 5, 1004, true},
                      OsCase{2, 5, 1, false, false, 0, 0, false}));

TEST_F(PaviloTest, BackDetectsAgainAndAnUntabledVersionKeepsTheLastAnswer)
{
    QList<int> checked;
    int passes = 0;
    runChain(
        [&](pavilo::SelectOsDialog& d) {
            checked += d.checkedRadioId();
            // The first pass goes on to the detail dialog, whose Back reopens this one; the second
            // ends the run with Button1010, so passes stops at 2.
            if (++passes == 1)
                click(d.ui->Button1009);
            else
                click(d.ui->Button1010);
        },
        [&](pavilo::DetailSettingDialog& d) {
            // Changes the version to 2, 6.3, a pair the table above maps to 0, before detection
            // runs again; the second pass still checks 1005 and OsType stays 8.
            sys->setVersion({2, 6, 3, 9600, {}});
            click(d.ui->BackButton);
        });
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(checked, QList<int>({1005, 1005}));
    EXPECT_EQ(pavilo::OsType, 8);
    EXPECT_EQ(journalCount("GetVersionEx(156)"), 2);
}

TEST_F(PaviloTest, OnlyAFlagOfOneMeansA64BitSystem)
{
    struct Case {
        int flag;
        bool callSucceeds;
        bool x64;
    };
    for (const Case& c : {Case{-1, true, false}, Case{1, false, false}, Case{0, true, false},
                          Case{1, true, true}, Case{2, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.flag << " " << c.callSucceeds);
        sys->setWow64(c.flag, c.callSucceeds);
        EXPECT_EQ(pavilo::IsWow64(), c.x64);
    }
}

// The radio buttons show the detection only; clicking one changes nothing that follows.
TEST_F(PaviloTest, RadioButtonsAreNotRead)
{
    // With a flag of 0 the system counts as 32-bit, so after the install the driver exists only
    // for x86, even though the radio clicked, 1006, is the one the case 2, 6.2 checks.
    sys->setWow64(0);
    expectMessage("Completed!");
    runChain(
        [](pavilo::SelectOsDialog& d) {
            QTest::mouseClick(d.radio(1006), Qt::LeftButton);
            EXPECT_EQ(d.checkedRadioId(), 1006);
            click(d.ui->Button1009);
        },
        [](pavilo::DetailSettingDialog& d) { click(d.ui->NextButton); },
        [](pavilo::SelectPortDialog& d) { click(d.ui->InstallButton); });
    EXPECT_EQ(pavilo::OsType, 8);
    EXPECT_TRUE(sys->driver(PrintSystem::EnvX86, "TX-K2(Cut) Series"));
    EXPECT_FALSE(sys->driver(PrintSystem::EnvX64, "TX-K2(Cut) Series"));
    dialogs.verify();
}

} // namespace
} // namespace pavilotest
