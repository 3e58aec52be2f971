#include "kelvora/front/Kelvo.h"
#include "ui_Kelvo.h"

#include <QMenu>

TMenu1::TMenu1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TMenu1)
{
    ui->setupUi(this);
    PopupMenu1 = new QMenu(this);
    Timer1.setInterval(3000);
}

TMenu1::~TMenu1()
{
    delete ui;
}

QAction* TMenu1::popupItem(int position) const
{
    const auto items = PopupMenu1->actions();
    return position >= 0 && position < items.size() ? items[position] : nullptr;
}

void TMenu1::MasaOku() {}
void TMenu1::Timer1Timer() {}
void TMenu1::onShow() {}
void TMenu1::onClose(platform::CloseAction&) {}
