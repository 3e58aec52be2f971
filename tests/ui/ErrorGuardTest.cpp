/*
 * Tests that exceptions thrown from Qt handlers do not escape the event loop. connectGuarded wraps
 * a slot so that a throw is caught and shown once as an error dialog. guarded runs a callable,
 * passes the message of any exception to the current error sink, and returns false in that case.
 * Exceptions let through by an object's event() are caught at the application level and shown the
 * same way. ScriptedDialogs takes the error boxes, so any unscripted prompt fails the test.
 */
#include "support/ScriptedDialogs.h"
#include "platform/ui/AppError.h"
#include "platform/ui/ErrorGuard.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "support/QtPrinters.h"
#include <gtest/gtest.h>

using namespace platform;
using testsupport::ScriptedDialogs;

namespace {

// onSave counts before it throws, so the test can see that the handler ran and was cut short.
class Window : public QWidget {
public:
    QPushButton* save = new QPushButton("Kaydet", this);
    QPushButton* other = new QPushButton("Diğer", this);
    int saved = 0, otherClicks = 0;
    void onSave()
    {
        ++saved;
        throw DbError("Kayıt yazılamadı");
    }
    void onOther() { ++otherClicks; }
};

TEST(ErrorGuard, AThrowingHandlerIsShownOnceAndTheProgramRunsOn)
{
    ScriptedDialogs d;
    d.expectError("Kayıt yazılamadı");
    Window w;
    // The arguments follow QObject::connect: sender, signal, context object, then the slot.
    connectGuarded(w.save, &QPushButton::clicked, &w, &Window::onSave);
    connectGuarded(w.other, &QPushButton::clicked, &w, &Window::onOther);
    w.show();

    // The error from onSave must match the scripted expectError exactly once.
    QTest::mouseClick(w.save, Qt::LeftButton);
    EXPECT_EQ(w.saved, 1);
    // The event loop goes on: a timer fires and other handlers run.
    bool timerRan = false;
    // A zero-delay timer that fires shows the event loop is still turning after the exception.
    QTimer::singleShot(0, [&] { timerRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerRan; }, 1000));
    QTest::mouseClick(w.other, Qt::LeftButton);
    EXPECT_EQ(w.otherClicks, 1);
}

TEST(ErrorGuard, ConnectsCallablesWithTheSignalsArguments)
{
    // Nothing is scripted, so any error box here fails the test.
    ScriptedDialogs d;
    QPushButton b;
    b.setCheckable(true);
    bool seen = false;
    int plain = 0;
    connectGuarded(&b, &QPushButton::toggled, &b, [&](bool on) { seen = on; });
    // A callable taking fewer arguments than the signal provides is accepted, as it is with
    // QObject::connect.
    connectGuarded(&b, &QPushButton::toggled, &b, [&] { ++plain; });
    b.toggle();
    EXPECT_TRUE(seen);
    EXPECT_EQ(plain, 1);
}

TEST(ErrorGuard, ShowsTheMessageOfEachKindOfError)
{
    struct Case {
        const char* name;
        std::function<void()> fn;
        QString want;
    };
    const Case cases[] = {
        {"conversion", [] { throw ConversionError("'abc' geçerli bir tamsayı değil"); },
         "'abc' geçerli bir tamsayı değil"},
        {"database", [] { throw DbError("Bağlantı kurulamadı"); }, "Bağlantı kurulamadı"},
        {"standard", [] { throw std::runtime_error("dosya açılamadı"); }, "dosya açılamadı"},
        {"anything else", [] { throw 42; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        // setErrorSink returns the sink it replaces. The old sink is restored before the next case
        // so the guards elsewhere report as before. A thrown int yields an empty message, while
        // exceptions of known types yield their text.
        const ErrorSink previous = setErrorSink([&](const QString& m) { shown << m; });
        EXPECT_FALSE(guarded(c.fn));
        setErrorSink(previous);
        EXPECT_EQ(shown, QStringList{c.want});
    }
    EXPECT_TRUE(guarded([] {}));
}

// Both the event sent directly and the posted one reach the application's catch, which is why two
// identical errors are scripted.
TEST(ErrorGuard, TheApplicationCatchesWhatAnEventHandlerLetThrough)
{
    class Throwing : public QObject {
    public:
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::User)
                throw FileError("Resim okunamadı");
            return QObject::event(e);
        }
    };
    ScriptedDialogs d;
    d.expectError("Resim okunamadı");
    d.expectError("Resim okunamadı");
    Throwing t;
    QEvent direct(QEvent::User);
    QCoreApplication::sendEvent(&t, &direct);
    QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
    bool after = false;
    // The test relies on the posted event being delivered before this zero-delay timer fires.
    QTimer::singleShot(0, [&] { after = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return after; }, 1000));
    EXPECT_EQ(d.pending(), 0);
    // The flag is false, so closing the last window, such as an error box, does not end the
    // program.
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

} // namespace
