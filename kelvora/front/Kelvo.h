#pragma once
// The floor-plan main window: start-up, hall tabs, table buttons and the table menu, the
// three-second timer with the idle lock, and the openers of the other windows.
#include "kelvora/data/Spooler.h"
#include "kelvora/data/TableState.h"
#include "platform/db/ConnectionProbe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Ticker.h"

#include <QPoint>
#include <QPointer>
#include <QVariant>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <memory>
#include <optional>

class QMenu;
class QMenuBar;
class QAction;
class QAbstractButton;
class QLabel;

namespace kelvora {
class TableButton;
// A table's place on its hall's plan from its stored position; none when either coordinate is
// no number, negative or far beyond any sheet.
std::optional<QPoint> tablePosition(const QVariant& x, const QVariant& y);
}

namespace Ui {
class TMenu1;
}

class TMenu1 : public platform::Form {
    Q_OBJECT
public:
    explicit TMenu1(QWidget* parent = nullptr);
    ~TMenu1() override;

    Ui::TMenu1* ui;

    // The program's one database connection; every dataset of every window uses it.
    platform::Database ADOConnection1;
    platform::Query qMasalar{ADOConnection1};
    platform::Query qSalonlar{ADOConnection1};
    platform::Query ADOQuery1{ADOConnection1};
    platform::Query ADOQuery2{ADOConnection1};
    platform::Query ADOQuery3{ADOConnection1};
    platform::Query ADOQuery4{ADOConnection1};
    platform::Query ADOQuery5{ADOConnection1};
    platform::Query ADOQuery6{ADOConnection1};
    platform::Query qStokFis{ADOConnection1};
    platform::Query qStokKal{ADOConnection1};
    platform::Query qYazici1{ADOConnection1};
    platform::Query qYazdirFis1{ADOConnection1};
    platform::Query qYazdirKal1{ADOConnection1};
    platform::Query qBankKart1{ADOConnection1};

    platform::Ticker Timer1;

    // The main menu and its items.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* Islemler1 = nullptr;
    QAction* Adisyon1 = nullptr;
    QAction* ar1 = nullptr;
    QMenu* Rapolar1 = nullptr;
    QAction* GnlkRapor1 = nullptr;
    QAction* GnlkHesaplar1 = nullptr;
    QMenu* Tanimlar1 = nullptr;
    QAction* GenelTanimlar1 = nullptr;
    QAction* GarsonTanmlar1 = nullptr;
    QAction* MasaTanmlar1 = nullptr;
    QAction* SalonTanmlar1 = nullptr;
    QAction* YazcTanmlar1 = nullptr;
    QMenu* Dizaynlar1 = nullptr;
    QAction* AdisyonFii1 = nullptr;
    QAction* MutfakFii1 = nullptr;
    QAction* Se1 = nullptr;
    QMenu* Yazdir1 = nullptr;
    QAction* AdisyonFii2 = nullptr;
    QAction* MutfakFii2 = nullptr;
    QMenu* Yardim1 = nullptr;
    QAction* UzakYardm1 = nullptr;
    QAction* Yardm2 = nullptr;
    QAction* Hakknda1 = nullptr;
    QAction* k1 = nullptr;

    // The table menu; its items are addressed by position (0..8).
    QMenu* PopupMenu1 = nullptr;
    QAction* popupItem(int position) const;

    // Start-up (first show) and the main-window operations.
    void MasaOku();
    void YeniAdisyon();
    void SiparisGir();
    // "Adisyon Aç": the selected table's bill in the bill window, when the table still holds one.
    void AdisyonAc();
    void Timer1Timer();

    // Table menu items of this window.
    void Rezerve1Click();
    void Sil1Click();
    void MasaAktar1Click();
    void MasaBiletir1Click();
    void TasarmModu1Click();

    // Bill printing with "Adisyon.frf": the table menu's "Adisyon Yazdır" prints the bill of
    // the table whose menu was used; the bill and split windows print the document they hold.
    void AdisYazdirClick();
    void printBill(qint64 docNo);

    // Printing (KelvoPrint.cpp). The report that the kitchen spooler and the bill print share,
    // over frDBDataSet1 (qYazdirFis1, the header) and frDBDataSet2 (qYazdirKal1, the lines).
    platform::report::Report frReport1;
    platform::FilePicker OpenDialog1;
    // One pass of the kitchen spooler (the timer runs it on a print-manager terminal); what
    // keeps documents waiting shows in spoolerPane until it is over. The pass goes on a ticket
    // at a time, the window answering and the timer ticking between tickets; a tick starts no
    // pass while one is under way.
    void YaziciTest();
    bool spoolerRunning() const { return spoolerRun_ != nullptr; }
    QLabel* spoolerPane = nullptr;
    // "Tanımlar" → "Yazdır" → "Adisyon Fişi" (the bill in a preview window), "Mutfak Fişi"
    // (queues the bill), and "Dizaynlar" → "Adisyon Fişi", "Mutfak Fişi", "Seç" (the designer).
    void AdisyonFii2Click();
    void MutfakFisYazdir2Click();
    void AdisyonFii1Click();
    void MutfakFii1Click();
    void Se1Click();

    // The table button pressed last.
    const QString& selectedTableName() const { return selectedTableName_; }
    qint64 selectedTableId() const { return selectedTableId_; }

    // Start-up state read by the floor plan and the login.
    bool startupPrintFlag() const { return startupPrintFlag_; }
    bool deleteRightSnapshot() const { return deleteRightSnapshot_; }

    // The hall on screen, as stored (the tab shows "&" escaped).
    QString activeHall() const;
    // The buttons of the last build, in row order.
    const QVector<QPointer<kelvora::TableButton>>& tableButtons() const { return buttons_; }
    kelvora::TableButton* tableButton(const QString& table) const;

    // A pending move or merge: the bill on its way ("0" when none).
    const QString& sourceBill() const { return sourceBill_; }
    qint64 sourceTable() const { return sourceTable_; }

    int idleCounter() const { return idleCounter_; }
    int idleLimit() const { return idleLimit_; }
    // The idle limit for `EkranSure` minutes.
    static int idleLimitFor(int minutes);
    // Resets the idle counter (mouse over the first hall or the side bar, a menu change).
    void resetIdle() { idleCounter_ = 0; }

    // The connection text built at start-up.
    const QString& connectionText() const { return connectionText_; }
    // Builds the connection text from the server settings.
    static QString buildConnectionText(const QString& authentication, const QString& server,
                                       const QString& user, const QString& password,
                                       const QString& firm);

protected:
    void onShow() override;
    void onClose(platform::CloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpPrinting();
    void continueSpooler();
    void showSpoolerProblem(const QString& why);
    // A failure of a tick's work, shown once however many ticks meet it.
    void reportTickError(const QString& message);
    bool loadPrintData(qint64 docNo);
    qint64 loadedBill();
    void designReport(const QString& fileName);
    void buildMenus();
    void buildTableMenu();
    void wireSideBar();
    void startUp();
    // Runs the start-up steps not yet done (connection, lists and tabs, the first floor plan,
    // the order window's first show); serverAnswered: the server was just reached on the side.
    void loadFromDatabase(bool serverAnswered);
    void connectDatabase(bool serverAnswered);
    void loadLists();
    void loadHallTabs();
    bool startUpComplete() const;
    // From the timer: tries a failed start-up again, one attempt at a time, backing off.
    void retryStartUp();
    void runRetry(bool serverAnswered);
    void startUpFailed(const QString& message);
    void releaseButtons();
    // The plans that hold the table buttons, one per hall sheet, each in a scrolling area.
    void setUpHallPlans();
    QWidget* hallPlan(int index) const;
    // Sizes the plan to its tables and says which tables could not be placed.
    void finishHallPlan(QWidget* plan, const QStringList& misplaced);
    // Builds the hall on screen; signature: the hall's, read before its rows.
    void buildFloorPlan(const kelvora::data::HallSignature& signature);
    void MenuAc(kelvora::TableButton* button, Qt::MouseButton mouse, Qt::KeyboardModifiers mods);
    void AdisyonBak(kelvora::TableButton* button);
    void finishPending(const QString& chosenState);
    void startPending(bool merge);
    void endPending();
    void setPane(QLabel* pane, const QString& text);
    // Open and free tables of all halls in the status bar.
    void showTableCounts();
    void updateClock();
    void openModeless(platform::Form* form);

    QString selectedTableName_;
    qint64 selectedTableId_ = 0;
    QString selectedTableState_;
    bool startupPrintFlag_ = true;
    bool deleteRightSnapshot_ = false;
    bool startedUp_ = false;
    // Start-up progress, so that a retry goes on where it failed.
    bool settingsRead_ = false;
    bool serverSettingsMissing_ = false;
    bool listsLoaded_ = false;
    bool firstPlanPending_ = false;
    bool orderWindowStarted_ = false;
    bool startUpRunning_ = false;
    qint64 nextRetryAt_ = 0; // steady clock, ms
    int retryDelayMs_ = 0;
    platform::ConnectionProbe connectionProbe_;

    QString server_;
    QString firm_;
    QString connectionText_;
    QStringList hallNames_;

    QVector<QWidget*> plans_;
    QLabel* planNote_ = nullptr;
    QVector<QPointer<kelvora::TableButton>> buttons_;
    kelvora::TableButton* busyButton_ = nullptr; // the button whose handler runs now
    // Of the last complete build; none after a failed one, so the next tick builds again.
    std::optional<kelvora::data::HallSignature> signature_;

    QString sourceBill_ = QStringLiteral("0");
    qint64 sourceTable_ = 0;
    qint64 sourceTableId_ = 0; // the table the pending bill came from
    bool pendingMerge_ = false;

    int idleCounter_ = -2;
    int idleLimit_ = 20;
    int lastCursorSum_ = 0;
    QString lastTickError_;
    QTimer clock_;
    // The spooler's pass under way; it prints through frReport1 on ADOConnection1.
    std::unique_ptr<kelvora::data::KitchenSpooler::Run> spoolerRun_;
};
