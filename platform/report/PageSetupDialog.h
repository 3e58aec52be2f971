#pragma once
// The preview's page setup: paper size (a standard sheet, a receipt roll or a size of one's
// own), orientation and margins, for laying the report out again.
#include "platform/report/Design.h"
#include "platform/ui/DialogForm.h"

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;

namespace platform::report {

class PageSetupDialog : public platform::DialogForm {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup& page, QWidget* parent = nullptr);

    // The page as the boxes set it now.
    PageSetup page() const;

    QComboBox* cbPaper = nullptr;       // a standard size, a roll, or "Özel"
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
    QDoubleSpinBox* edWidth = nullptr;  // mm
    QDoubleSpinBox* edHeight = nullptr; // mm; 0: a roll as long as its content
    QDoubleSpinBox* edLeft = nullptr;
    QDoubleSpinBox* edTop = nullptr;
    QDoubleSpinBox* edRight = nullptr;
    QDoubleSpinBox* edBottom = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void okCommand() override;

private:
    void paperChosen();
    void sizeTyped();
    void orientationChosen();

    bool updating_ = false;
};

} // namespace platform::report
