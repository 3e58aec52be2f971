#pragma once
#include "kelvora/backoffice/DefinitionForm.h"
#include "platform/db/Query.h"

namespace Ui {
class TMasaTan1;
}

class TMasaTan1 : public DefinitionForm {
    Q_OBJECT
public:
    explicit TMasaTan1(QWidget* parent = nullptr);
    ~TMasaTan1() override;

    Ui::TMasaTan1* ui;

    // On the main window's connection; other windows read it as a lookup list.
    platform::Query qMasaTanim1;
    // The table picture picker: a bitmap from any folder; the name is looked up in "Images\".
    platform::FilePicker OpenPictureDialog1;

    // The button of the picture cell.
    void cxGrid1DBTableView1MasaResmiPropertiesButtonClick();
    // Reads the tables again, staying on the row shown, unless a row is being edited.
    void readAgain();

protected:
    void onShow() override;

private:
    // A table's name is unique across all halls.
    void checkWrite(platform::Query& q, platform::Query::WriteKind kind,
                    const std::function<void()>& write);
};
