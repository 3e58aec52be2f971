#pragma once
// The payment window: takes the payment of one document (a table bill, a split bill or an order)
// in cash, by card or on a customer account, turns it into a paid document and frees its table.
#include "kelvora/data/Payment.h"
#include "platform/ui/Form.h"

namespace Ui {
class TTahsilat1;
}

namespace platform {
class DatasetModel;
}

class TTahsilat1 : public platform::Form {
    Q_OBJECT
public:
    explicit TTahsilat1(QWidget* parent = nullptr);
    ~TTahsilat1() override;

    Ui::TTahsilat1* ui;
    platform::DatasetModel* BankaDS1 = nullptr; // the card banks of the main window

    // What the bill and personal bill windows fill in: the amount due everywhere, the discount
    // it was reckoned with, the document's number, nothing received yet.
    void prepare(double due, double discount, qint64 docNo);
    // The document's discount as the cashier's list showed it, beside the amount due: the
    // booking is refused when the document no longer holds them.
    void setShownDiscount(double discount) { shownDiscount_ = discount; }

    kelvora::data::PaymentMode mode() const;
    // The payment as the boxes hold it now.
    kelvora::data::Payment payment() const;
    bool bankChosen() const;

    // Handlers.
    void RzBitBtn1Click(); // Nakit
    void RzBitBtn2Click(); // Pos
    void RzBitBtn3Click(); // Cari
    void RzBitBtn4Click(); // [F2]  Kaydet
    void ParaUstu();
    void cxCalcEdit1ContextPopup();
    void SpeedButton1Click();

protected:
    void onShow() override;

private:
    void setMode(int button);
    bool forBill() const;

    double shownDiscount_ = 0;
};
