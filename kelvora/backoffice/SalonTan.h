#pragma once
#include "kelvora/backoffice/DefinitionForm.h"
#include "platform/db/Query.h"

#include <QFont>

namespace Ui {
class TSalonTan1;
}

namespace platform {
class DatasetModel;
}

class TSalonTan1 : public DefinitionForm {
    Q_OBJECT
public:
    explicit TSalonTan1(QWidget* parent = nullptr);
    ~TSalonTan1() override;

    Ui::TSalonTan1* ui;

    // On the main window's connection; other windows read it as a lookup list.
    platform::Query qSalonTanim1;
    // The halls as the table window's hall column lists them.
    platform::DatasetModel* DataSource1 = nullptr;
    // Content style (bold) of the table window's grid.
    QFont cxStyle1;

private:
    // A hall's name is unique; a renamed hall takes its tables along; a hall with tables stays.
    void checkWrite(platform::Query& q, platform::Query::WriteKind kind,
                    const std::function<void()>& write);
};
