/*
 * Builds the About box from its designer form, shows the drawn application icon at 32 pixels,
 * sizes it to a 235 by 55 dialog-unit template, and ends it through OK.
 */
#include "pavilo/AboutDialog.h"

#include "pavilo/Pavilo.h"
#include "platform/ui/ErrorGuard.h"
#include "ui_AboutDialog.h"

namespace pavilo {

AboutDialog::AboutDialog(QWidget* parent)
    : platform::DialogForm(parent), ui(new Ui::AboutDialog)
{
    ui->setupUi(this);
    ui->IconLabel->setPixmap(applicationIcon().pixmap(32, 32));
    applyTemplate(this, 235, 55);
    platform::connectGuarded(ui->OkButton, &QPushButton::clicked, this, [this] { giveOkCommand(); });
    ui->OkButton->setFocus();
}

AboutDialog::~AboutDialog()
{
    delete ui;
}

} // namespace pavilo
