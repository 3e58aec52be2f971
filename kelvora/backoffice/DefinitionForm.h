#pragma once
// What the definition windows share: one grid over one dataset with its navigator, edited in
// place; the row being edited is saved when the window closes; the cell pickers that store a
// file's name without its folder.
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

namespace platform {
class Query;
}

class DefinitionForm : public platform::Form {
    Q_OBJECT
public:
    using platform::Form::Form;

    // The name part of a picked path, with "/" or "\" as the folder separator.
    static QString fileNamePart(const QString& path);

protected:
    // Shows the dataset in the grid (its view named viewName) with the navigator; posts write
    // to `table` by its Id.
    void bindList(platform::DataGrid* grid, platform::DbNavigator* navigator, platform::Query& q,
                  const QString& table, const QString& viewName,
                  const QList<platform::GridColumn>& columns);
    // Runs the picker; unless it was cancelled, the current row goes into editing and the field
    // gets the picked file's name. A cancel changes nothing.
    void pickFileInto(platform::FilePicker& picker, const QString& field);
    void centreOnMainWindow();

    void onClose(platform::CloseAction& action) override;

private:
    platform::Query* list_ = nullptr;
    platform::DataGrid* grid_ = nullptr;
};
