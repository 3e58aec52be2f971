#pragma once
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

#include <QString>
#include <QVector>

namespace Ui {
class TYaziciTanim1;
}

class TYaziciTanim1 : public platform::Form {
    Q_OBJECT
public:
    explicit TYaziciTanim1(QWidget* parent = nullptr);
    ~TYaziciTanim1() override;

    Ui::TYaziciTanim1* ui;

    // On the main window's connection; other windows read it as a lookup list.
    platform::Query qYaziciTanim1;

    // Items of the grid's group column (a check list over the product groups, in their order;
    // item n is bit n of a definition's group mask). The start-up fills it.
    struct CheckComboItems {
        struct Item {
            QString description;
            QString shortDescription;
        };
        QVector<Item> items;
        int updateDepth = 0;
        void beginUpdate() { ++updateDepth; }
        void endUpdate() { --updateDepth; }
        void clear() { items.clear(); }
        void add(const QString& description, const QString& shortDescription = {})
        {
            items.push_back({description, shortDescription});
        }
    };
    CheckComboItems cxGrid1DBTableView1GrupAdi;

    // What the grid shows of the definitions the dataset holds now, as the kitchen spooler
    // reads it: per row, the design file (column 1) and the ticked groups' names joined by
    // "','" ("Grup Seç" when none, column 2).
    int definitionCount() const;
    QString definitionDesign(int row) const;
    QString definitionGroups(int row) const;
    qint64 definitionId(int row) const;
    QString definitionName(int row) const;
};
