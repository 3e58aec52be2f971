#pragma once
#include "kelvora/backoffice/DefinitionForm.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QString>
#include <QStringList>

namespace Ui {
class TYaziciTanim1;
}

class TYaziciTanim1 : public DefinitionForm {
    Q_OBJECT
public:
    explicit TYaziciTanim1(QWidget* parent = nullptr);
    ~TYaziciTanim1() override;

    Ui::TYaziciTanim1* ui;

    // On the main window's connection; other windows read it as a lookup list.
    platform::Query qYaziciTanim1;

    // Items of the grid's group column (a check list over the product groups, in their order;
    // item n is bit n of a definition's group mask). The start-up fills it.
    using CheckComboItems = platform::CheckComboItems;
    CheckComboItems cxGrid1DBTableView1GrupAdi;

    // The design picker of the design cell.
    platform::FilePicker OpenDialog1;
    void cxGrid1DBTableView1DizaynAdiPropertiesButtonClick();

    // What the grid shows of the definitions the dataset holds now, as the kitchen spooler
    // reads it: per row, the design file (column 1) and the ticked groups' names joined by
    // "','" ("Grup Seç" when none, column 2).
    int definitionCount() const;
    QString definitionDesign(int row) const;
    QString definitionGroups(int row) const;
    // The same groups as separate names, for statements that bind each name.
    QStringList definitionGroupNames(int row) const;
    qint64 definitionId(int row) const;
    QString definitionName(int row) const;

    // Grid columns by position.
    enum Column { NameColumn, DesignColumn, GroupsColumn };

protected:
    void onShow() override;
};
