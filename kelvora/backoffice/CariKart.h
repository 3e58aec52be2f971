#pragma once
// The customer card: adds, edits and deletes customers (`CariKart`) beside a list of them, with
// the account tab, the copy of a saved title into the documents, the picture, the prints and the
// SMS queue. Shown modeless; it closes when another window of the program takes the focus.
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormState.h"

#include <QByteArray>
#include <QList>
#include <QPixmap>

class QAction;
class QMenu;
class QWidget;

namespace platform {
class DatasetModel;
}

namespace Ui {
class TCariKart1;
}

class TCariKart1 : public platform::Form {
    Q_OBJECT
public:
    explicit TCariKart1(QWidget* parent = nullptr);
    ~TCariKart1() override;

    Ui::TCariKart1* ui;

    // Datasets on the main window's connection: the list with the current record, the scratch
    // look-ups, the account movements.
    platform::Query Table1;
    platform::Query ADOQuery1;
    platform::Query ADOQuery2;
    platform::DatasetModel* DataSource1 = nullptr; // the list
    platform::DatasetModel* DataSource2 = nullptr; // the account tab
    // The customer prints, over every customer the list holds.
    platform::report::Report frReport1;

    // The window's menu and the menus of "SMS ", "Yazdır" and the account list.
    QMenu* PopupMenu1 = nullptr;
    QAction* ResimEkle1 = nullptr;
    QAction* ResimSil1 = nullptr;
    QAction* Gster1 = nullptr;
    QAction* CariKoddeitirbirletir1 = nullptr;
    QAction* zelDurum1 = nullptr;
    QAction* Kaydet1 = nullptr;
    QAction* Vazge1 = nullptr;
    QAction* Kes1 = nullptr;
    QAction* Kopyala1 = nullptr;
    QAction* Yapstr1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* KiiyeGnder1 = nullptr;
    QAction* TmneGnder1 = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Liste1 = nullptr;
    QAction* Etiket1 = nullptr;
    QAction* Kargo1 = nullptr;
    QAction* Kart1 = nullptr;
    QMenu* PopupMenu4 = nullptr;
    QAction* lemeGit1 = nullptr;

    // "Yeni Ekle": the list on every customer and a new, empty record in insert state with the
    // code box editable. The caller-ID path and the customer search call it.
    Q_INVOKABLE void ToolButton5Click();
    // The customer search's "Cari Kart": the list on that one code, and the card shown.
    void showCustomer(const QString& kod);

    void SpeedButton1Click();  // "Sıralı Kod Ekler"
    void ToolButton11Click();  // "Düzenle"
    void ToolButton6Click();   // "Kaydet" (F2)
    void ToolButton7Click();   // "Vazgeç" (F3)
    void ToolButton8Click();   // "Sil"
    void zelDurum1Click();     // "Özel Durum"
    void Kopyala1Click();      // "Kopyala"
    void SpeedButton12Click(); // every customer by title
    void SpeedButton2Click();  // the customer groups, from the "Grup" box
    void searchCode();         // Enter in the code search box
    void searchTitle();        // Enter in the title search box
    void searchPhone(const QString& text);

    // Account tab, totals and caption.
    void CariBakiyeGoster();
    // The saved title into the documents and movements.
    void IslemleriGuncelle();

    // Pictures.
    void ResimEkle1Click();
    void DBImage1DblClick(); // the picture picker
    void ResimSil1Click();
    void Gster1Click();

    // Prints.
    void Liste1Click();
    void Etiket1Click();
    void Kargo1Click();
    void Kart1Click();

    // SMS queue.
    void KiiyeGnder1Click();
    void TmneGnder1Click();

    // The picture of the current record as the picture box holds it (null when none).
    QPixmap picture() const { return picture_; }

protected:
    void onShow() override;
    void onClose(platform::CloseAction& action) override;
    void onDeactivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Binding;

    void buildMenus();
    void bindRecord();
    void refreshRecord();
    void refreshPicture();
    void writeBox(const Binding& b);
    void applyEditState();
    void Table12AfterScroll();
    void followRecord();
    void discardEdit();
    void removeDrafts();
    void requeryList();
    // Makes the customer of this Id the current one, when the list holds it.
    void showRow(qint64 id);
    void loadLookups();
    void setTotals(const QString& borc, const QString& alacak, const QString& bakiye);
    QString recordText(const char* field) const;
    bool hasRecord() const;
    void printList(const QString& design);

    QList<Binding>* bindings_ = nullptr;
    bool refreshing_ = false;
    bool codeEditable_ = false; // after "Yeni Ekle" or "Özel Durum"
    bool codeWhite_ = false;    // after "Yeni Ekle"
    bool shownBefore_ = false;
    bool inGroups_ = false;     // the group list opened from the card is up
    bool saving_ = false;       // a save's post, inside its transaction
    // Rows this card posted with a code only ("Sıralı Kod Ekler") and not yet saved with a title.
    QList<qint64> drafts_;
    QPixmap picture_;
    platform::FilePicker picturePicker_;
    platform::FormState formState_{QStringLiteral("CariKart"), false};
};
