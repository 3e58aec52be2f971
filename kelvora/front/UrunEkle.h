#pragma once
// The add-product window: one product of the order window's menu with its portions, a price,
// a quantity and a kitchen note, appended as one line to the order window's line grid. It
// holds no data of its own: it shows the order window's current product and portion rows.
#include "platform/ui/Form.h"

#include <optional>

class QModelIndex;
class QToolButton;

namespace Ui {
class TUrunEkle1;
}

class TUrunEkle1 : public platform::Form {
    Q_OBJECT
public:
    explicit TUrunEkle1(QWidget* parent = nullptr);
    ~TUrunEkle1() override;

    Ui::TUrunEkle1* ui;
    // The close button on the tab row.
    QToolButton* RzPageControl1CloseButton = nullptr;

    // The price box (cxCurrencyEdit1), read as quantities are: the decimal comma, no group
    // dots, so "12.5" or "1.000" is no price rather than ten or a thousand times one. An
    // empty box is 0; nothing when the text is no number.
    std::optional<double> price() const;
    void setPrice(double value);

    // Handlers.
    void UrunEkler();        // "<<  Siparişe Ekle   "
    void suiButton1Click();  // "Vazgeç"
    void RzPageControl1Close();
    void cxGrid1DBTableView1CellClick(const QModelIndex& index);

protected:
    void onShow() override;

private:
    void showProduct();
};
