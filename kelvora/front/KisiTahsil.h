#pragma once
// The personal bill window: one guest's share of a table's bill, moved here one unit at a time,
// saved as a split bill of its own together with what is left of the bill, then paid or printed.
#include "kelvora/data/Bill.h"
#include "platform/ui/Form.h"

namespace Ui {
class TKisiTahsil1;
}

class TKisiTahsil1 : public platform::Form {
    Q_OBJECT
public:
    explicit TKisiTahsil1(QWidget* parent = nullptr);
    ~TKisiTahsil1() override;

    Ui::TKisiTahsil1* ui;

    // Opened beside the bill window for its bill: the owner, document number, waiter and note
    // come from the bill window, the date is today, nothing is moved yet.
    void start(qint64 billDocNo);
    void appendLine(const kelvora::data::BillLine& line);
    const QList<kelvora::data::BillLine>& lines() const;
    void showTotals();
    // The split bill is stored; its number is in "Fiş No:".
    bool saved() const { return splitNo_ > 0; }
    qint64 splitNo() const { return splitNo_; }

    // Handlers.
    void cxGrid1TableView1CellDblClick(int row);
    void RzKaydet1();
    void cxCurrencyEdit2KeyUp();
    void RzToolButton2Click(); // Kapat
    void RzToolButton3Click(); // Tahsilat
    void RzToolButton5Click(); // Yazdır

protected:
    void onClose(platform::CloseAction& action) override;

private:
    void loadSplit();

    qint64 billDocNo_ = 0;
    qint64 splitNo_ = 0;
};
