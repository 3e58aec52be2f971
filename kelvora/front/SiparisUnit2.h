#pragma once
// The order window: the open-order list, the current document's header and line grid, saving
// and kitchen queueing. One current document at a time.
#include "kelvora/data/Documents.h"
#include "kelvora/data/Records.h"
#include "kelvora/front/OrderLineGrid.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>

class QLabel;
class QMenu;
class QAction;

namespace platform {
class DatasetModel;
class ICIDv5;
class SlideNotice;
}

namespace Ui {
class TSiparisForm1;
}

class TSiparisForm1 : public platform::Form {
    Q_OBJECT
public:
    explicit TSiparisForm1(QWidget* parent = nullptr);
    ~TSiparisForm1() override;

    Ui::TSiparisForm1* ui;

    // Datasets, all on the main window's connection.
    platform::Query qStokIslem1; // the current document's header
    platform::Query qTeslimat1;  // the open-order list
    platform::Query qPlasiyer1;  // waiters of the header's lookup
    platform::Query qStokGrup1;
    platform::Query qStokKart1;
    platform::Query qStokFiyat1;
    platform::Query StokDB1;
    platform::Query qStokKal1;
    platform::Query ADOQuery1;
    platform::Query ADOQuery2;
    platform::DatasetModel* TeslimatDS1 = nullptr;
    platform::DatasetModel* MenugrupDS1 = nullptr; // groups of the menu
    platform::DatasetModel* MenuDS1 = nullptr;     // products of the current group
    platform::DatasetModel* StokFiyatDS = nullptr; // portions, shown by the add-product window

    TOrderLineGrid* cxGrid1TableView1 = nullptr;
    // One item per kitchen printer definition: caption YaziciAdi, data Id.
    QMenu* suiPopupMenu2 = nullptr;

    // A bill for the table (empty name: no table; Id 0: the table of that name). False when
    // another terminal took the table first: nothing is kept and the window is not shown.
    bool newTableBill(const QString& masa, qint64 tableId = 0);
    // A table-less order, stored with `tipi` (an order's own "Açık" unless told otherwise).
    void newOrder(const QString& tipi = kelvora::records::TypeOrder);

    // Removes the header this window made and has not saved (the program is ending).
    void discardUnsavedHeader();

    qint64 currentDocNo() const;
    // A column of the menu's current product; null when no product is current.
    QVariant currentProduct(const QString& field) const;

    // Handlers.
    void qStokIslem1AfterInsert();
    void qStokIslem1AfterEdit();
    void qStokIslem1AfterPost();
    void suiButton8Click(); // Sil
    void suiButton7Click(); // Tahsilat
    void suiButton6Click(); // İncele >
    void suiButton4Click(); // Satır Sil
    void suiButton2Click(); // Vazgeç
    void suiButton1Click(); // Kaydet
    void Kaydet();
    void suiButton5Click(); // Yazdır
    void suiButton9Click(); // Yeni Sipariş
    void YaziciMenuClick(QAction* item);
    void cxButtonEdit1PropertiesButtonClick();
    void SpeedButton1Click();
    void Image1Click();
    void cxGrid1TableView1DataControllerNewRecord(int row);
    // Product entry.
    void qStokGrup1AfterScroll();
    void cxGrid2DBTableView1DblClick();
    void BarkodGir(); // Enter in the code box or the quantity box
    // Appends a line of a product as it is charged now (the code entry, the add-product window).
    int addProductLine(const QString& aciklama, double miktar, const QString& birim, double fiyat, double kdv,
                       const QString& kod, qint64 sid, const QString& detay);

    // Opens the printer menu at a screen position (the right button of the three buttons).
    void popupPrinterMenu(const QPoint& globalPos);

    // Caller ID (SiparisCallerId.cpp): the control, the last look-up and the call notice.
    platform::ICIDv5* CIDv51 = nullptr;
    platform::Query* qCari1 = nullptr;
    platform::SlideNotice* suiMSNPopForm1 = nullptr;
    // Puts control in place of the window's caller-ID control and takes it over.
    void useCallerId(platform::ICIDv5* control);
    void CIDv51Activate();
    void CIDv51CallerID(const QString& DeviceID, const QString& Line, const QString& PhoneNumber,
                        const QString& DateTime, const QString& OtherText);
    void CIDv51SignalA(const QString& Level1);
    void Button2Click(); // "Çağrı Test" of the call log
    void suiMSNPopForm1Click();
    // Before the window's document is replaced (here or from the floor plan): true when it holds
    // no lines that would be lost, or the user agrees to lose them.
    bool mayDropUnsavedLines();

protected:
    void onShow() override;
    void onClose(platform::CloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openHeaderDatasets();
    qint64 insertHeader(const QString& tipi, bool tableBill);
    void showNewDocument();
    void forgetUnsavedHeader();
    void fillScreen();
    void setEditButtons();
    void rebuildPrinterMenu();
    void refreshHeaderControls();
    void refreshWaiterList();
    void setHeaderField(const QString& field, const QVariant& value);
    void refreshListFooter();
    void refreshMenuEmptyTexts();
    qint64 listedDocNo();
    void requeryList();
    void heartbeat();
    void restoreFormState();
    void saveFormState();
    void setupCallerId();
    QString caller(const QString& field) const;
    void openNewCustomerCard(const QString& number);

    // The header created by this window and not saved yet: its number, 0 when none.
    qint64 unsavedDocNo_ = 0;
    // The current document's lines as this window last wrote them (none for a new header); a
    // save over lines another window or terminal changed since would lose their change.
    kelvora::data::LinesStamp linesWritten_;
    bool refreshing_ = false;
    QTimer heartbeat_;
    QLabel* listEmpty_ = nullptr;
    QLabel* groupsEmpty_ = nullptr;
    QLabel* productsEmpty_ = nullptr;
    // The verdict on the last call or test look-up, replaced with its number and look-up.
    bool callRecognised_ = false;
    // A level that is no number was reported; more of them are not until a good one comes.
    bool badLevelReported_ = false;
};
