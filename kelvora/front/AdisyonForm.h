#pragma once
// The bill window: the open bill of one table (its header, lines and totals), saved, printed,
// handed to the payment window, or split per person one unit at a time.
#include "kelvora/data/Bill.h"
#include "kelvora/data/Payment.h"
#include "platform/ui/Form.h"

#include <optional>

namespace Ui {
class TAdisyonForm1;
}

class TAdisyonForm1 : public platform::Form {
    Q_OBJECT
public:
    explicit TAdisyonForm1(QWidget* parent = nullptr);
    ~TAdisyonForm1() override;

    Ui::TAdisyonForm1* ui;

    // Loads the bill into the window (lines priced by the hour brought up to now) and shows it.
    // False, with a message, when it is no longer an open bill.
    bool openBill(qint64 docNo);
    qint64 docNo() const { return docNo_; }
    const QList<kelvora::data::BillLine>& lines() const;
    void appendLine(const kelvora::data::BillLine& line);

    // The discount box's value when it can be used; else the user is told and nothing comes.
    std::optional<double> checkedDiscount();
    // The save as the window holds it now.
    kelvora::data::BillToSave billToSave(double discount) const;
    // After another terminal changed the bill: tells the user what was not done ("değişiklikleriniz
    // kaydedilmedi", "tahsilat yapılmadı") and why, and reads the bill again.
    void reloadChanged(const QString& notDone = QStringLiteral("değişiklikleriniz kaydedilmedi"));
    // After another terminal paid or deleted the bill: tells the user and closes.
    void closeGone();
    // Alt Toplam, Kdv and Genel Toplam from the lines and the discount.
    void showTotals();

    // Handlers.
    void RzToolButton1Click(); // Kaydet
    void RzToolButton2Click(); // Vazgeç
    void RzToolButton3Click(); // Tahsilat
    void cxCurrencyEdit2KeyUp();
    void RzToolButton4Click(); // Kişisel Hesap
    void RzToolButton5Click(); // Yazdır
    void cxGrid1TableView1CellDblClick(int row);
    void SpeedButton1Click();  // Ünvan Seç

private:
    qint64 docNo_ = 0;
    kelvora::data::BillSeen seen_; // what the window read, or last stored
};
