#pragma once
// The customer group list (`CGrupTan`): a grid and a full navigator. Its dataset is the list of
// the customer card's "Grup" box, which also opens the window.
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

#include <QStringList>

namespace platform {
class DatasetModel;
}

namespace Ui {
class TCariGrupTan1;
}

class TCariGrupTan1 : public platform::Form {
    Q_OBJECT
public:
    explicit TCariGrupTan1(QWidget* parent = nullptr);
    ~TCariGrupTan1() override;

    Ui::TCariGrupTan1* ui;

    platform::Query Table1;
    platform::DatasetModel* DataSource1 = nullptr;

    // Opens the list when it is closed.
    void openList();
    // The group names, in the list's order.
    QStringList groups() const;

protected:
    void onShow() override;
    void onClose(platform::CloseAction& action) override;

private:
    void checkBeforePost();
    void post();
    void deleteCurrent();
    void updateButtons();
};
