#pragma once
// The floor-plan main window: start-up, hall tabs, table buttons and the table menu, the
// three-second timer with the idle lock, and the openers of the other windows.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "platform/ui/Ticker.h"

#include <QPointer>
#include <QString>
#include <QVector>

class QMenu;
class QAction;
class QAbstractButton;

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
    // The table menu; its items are addressed by position (0..8).
    QMenu* PopupMenu1 = nullptr;
    QAction* popupItem(int position) const;

    // Start-up (first show) and the main-window operations.
    void MasaOku();
    void YeniAdisyon();
    void SiparisGir();
    void Timer1Timer();

    // The table button pressed or clicked last.
    const QString& selectedTableName() const { return selectedTableName_; }
    const QString& selectedTableState() const { return selectedTableState_; }

    // Start-up state read by the floor plan and the login.
    bool startupPrintFlag() const { return startupPrintFlag_; }
    bool deleteRightSnapshot() const { return deleteRightSnapshot_; }

protected:
    void onShow() override;
    void onClose(platform::CloseAction& action) override;

private:
    QString selectedTableName_;
    QString selectedTableState_;
    bool startupPrintFlag_ = true;
    bool deleteRightSnapshot_ = false;
    bool startedUp_ = false;
};
