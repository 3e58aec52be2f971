#pragma once
// The picture window: one centred picture, the window fitted to it when it becomes active.
#include "platform/ui/Form.h"
#include "platform/ui/FormState.h"

#include <QPixmap>

namespace Ui {
class TResim1;
}

class TResim1 : public platform::Form {
    Q_OBJECT
public:
    explicit TResim1(QWidget* parent = nullptr);
    ~TResim1() override;

    Ui::TResim1* ui;

    // Image1 takes a copy of the picture.
    void setPicture(const QPixmap& picture);

protected:
    void onShow() override;
    void onClose(platform::CloseAction& action) override;
    void onActivate() override;

private:
    platform::FormState formState_{QStringLiteral("Resim1"), false};
};
