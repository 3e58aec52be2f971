/*
 * The connection-diagram window puts the diagram picture in Image3 and a stretching caption label
 * in the status bar. Each time it is shown it is sized from the primary screen's height, and a
 * left click on the picture enlarges it to nearly the whole screen.
 */
#include "cidtester/Unit2.h"
#include "ui_Unit2.h"

#include "cidtester/Diagram.h"
#include "platform/ui/ErrorGuard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace cidtester {

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TForm2)
{
    ui->setupUi(this);
    ui->Image3->setPixmap(connectionDiagram());
    ui->Image3->installEventFilter(this);
    StatusText = new QLabel(QStringLiteral("    Caller ID Cihazı Bağlantı Şekli"), ui->StatusBar1);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    ui->StatusBar1->addWidget(StatusText, 1);
}

TForm2::~TForm2()
{
    delete ui;
}

int TForm2::screenHeight() const
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // With no primary screen, a height of 768 is used.
    return s ? s->geometry().height() : 768;
}

QRect TForm2::shownGeometry(int screenHeight)
{
    const int h = screenHeight - 200;
    // The width is 1.3 times the height, truncated; a 768-pixel screen gives 738 by 568 at (50,
    // 50).
    return {50, 50, h * 130 / 100, h};
}

QRect TForm2::enlargedGeometry(int screenHeight)
{
    const int h = screenHeight - 10;
    // A 768-pixel screen gives 985 by 758 at (10, 10).
    return {10, 10, h * 130 / 100, h};
}

void TForm2::onShow() { setGeometry(shownGeometry(screenHeight())); }

void TForm2::Image3Click()
{
    setGeometry(enlargedGeometry(screenHeight()));
    raise();
    activateWindow();
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    platform::Form::keyPressEvent(event);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    // A QLabel has no click signal, so the left-button release on the picture is caught here;
    // returning true keeps it from reaching the label.
    if (watched == ui->Image3 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        platform::guarded([this] { Image3Click(); });
        return true;
    }
    return platform::Form::eventFilter(watched, event);
}

} // namespace cidtester
