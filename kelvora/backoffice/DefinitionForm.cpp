/*
 * Gives each definition window one call, bindList, that ties its grid, navigator and dataset
 * together. pickFileInto and onClose then work on the stored dataset and grid. A pending cell edit
 * in the grid is committed before the navigator acts, before a picker opens and before closing, so
 * a typed value reaches the dataset first.
 */
#include "kelvora/backoffice/DefinitionForm.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorGuard.h"

#include <QTableView>

QString DefinitionForm::fileNamePart(const QString& path)
{
    // Cuts after whichever separator comes last. With neither present both indexes are -1 and the
    // whole text is returned; for example "C:\img\a.png" gives "a.png".
    const qsizetype cut = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

void DefinitionForm::bindList(platform::DataGrid* grid, platform::DbNavigator* navigator,
                              platform::Query& q, const QString& table, const QString& viewName,
                              const QList<platform::GridColumn>& columns)
{
    list_ = &q;
    q.setUpdateTable(table, QStringLiteral("Id"));
    // Another terminal's change to the same cell is not overwritten unseen.
    q.setUpdateChecksOldValues(true);
    grid->view()->setObjectName(viewName);
    grid->setDataset(q);
    grid->setColumns(columns);
    navigator->setDataset(&q);
    grid_ = grid;
    connect(navigator, &platform::DbNavigator::aboutToAct, grid, &platform::DataGrid::commitEditor);
}

void DefinitionForm::pickFileInto(platform::FilePicker& picker, const QString& field)
{
    // Commits a cell being typed into before the picker's value is written over the row.
    if (grid_)
        grid_->commitEditor();
    if (!platform::Dialogs::instance().pickFile(picker))
        return;
    list_->edit();
    list_->fieldByName(field).setAsString(fileNamePart(picker.fileName));
}

void DefinitionForm::centreOnMainWindow()
{
    if (Menu1 && Menu1->isVisible()) {
        QRect r = geometry();
        r.moveCenter(Menu1->geometry().center());
        move(r.topLeft());
    }
}

void DefinitionForm::onClose(platform::CloseAction& action)
{
    if (grid_)
        grid_->commitEditor();
    // An unbound window, or one not editing a row, closes with nothing to save.
    if (!list_ || !list_->isEditing())
        return;
    // A row that cannot be saved keeps the window open, with the reason shown.
    const bool saved = platform::guarded([this] {
        // An edited row is posted and an unchanged one cancelled. Both run inside guarded, which
        // shows an error and returns false.
        if (list_->isModified())
            list_->post();
        else
            list_->cancel();
    });
    if (!saved)
        action = platform::CloseAction::None;
}
