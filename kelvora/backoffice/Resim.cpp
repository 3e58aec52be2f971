/*
 * A window that shows one picture. onShow restores the window's saved place or centres it, onClose
 * saves that place, and onActivate sizes the window to the picture each time it becomes active.
 */
#include "kelvora/backoffice/Resim.h"
#include "ui_Resim.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "platform/ui/ErrorGuard.h"

TResim1::TResim1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TResim1)
{
    ui->setupUi(this);
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint);
}

TResim1::~TResim1()
{
    delete ui;
}

void TResim1::setPicture(const QPixmap& picture)
{
    ui->Image1->setPixmap(picture);
}

void TResim1::onShow()
{
    // With no saved place and no main window, the window stays where it opened.
    if (!formState_.restore(*this) && Menu1)
        move(Menu1->geometry().center() - rect().center());
}

void TResim1::onClose(platform::CloseAction&)
{
    platform::guarded([&] { formState_.save(*this); });
}

void TResim1::onActivate()
{
    const QPixmap p = ui->Image1->pixmap();
    if (!p.isNull())
        resize(p.size());
}
