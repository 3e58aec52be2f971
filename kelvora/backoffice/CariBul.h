#pragma once
// The customer search: customers with the balance of their movements, found by code or title,
// handed to the window that opened it. Its caption is its mode: "Cari Bul" (payment window),
// "Paket Cari Seç" (order window), "Adisyon Cari Seç" (bill window).
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormState.h"

namespace platform {
class DatasetModel;
}
namespace kelvora::data {
enum class SearchBy;
}

namespace Ui {
class TCariBul1;
}

class TCariBul1 : public platform::Form {
    Q_OBJECT
public:
    explicit TCariBul1(QWidget* parent = nullptr);
    ~TCariBul1() override;

    Ui::TCariBul1* ui;

    // On the main window's connection; replaced by every search.
    platform::Query qCariBul1;
    platform::DatasetModel* DataSource1 = nullptr;

    static inline const QString ModePayment = QStringLiteral("Cari Bul");
    static inline const QString ModeOrder = QStringLiteral("Paket Cari Seç");
    static inline const QString ModeBill = QStringLiteral("Adisyon Cari Seç");

    Q_INVOKABLE void Edit2Change(); // name search (callers run it before showing the window)
    Q_INVOKABLE void Edit1Change(); // code search
    void ToolButton8Click();  // "Seç"
    void ToolButton6Click();  // "   Cari Ekle   "
    void ToolButton4Click();  // "Cari Kart"

protected:
    void onShow() override;
    void onClose(platform::CloseAction& action) override;
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumns();
    void search(kelvora::data::SearchBy by, const QString& pattern);

    platform::FormState formState_{QStringLiteral("CariBul"), true};
};
