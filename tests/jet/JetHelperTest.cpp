// The Jet file is read by a helper process: whatever becomes of the helper (a crash, a hang, an
// answer it should not give, no helper at all), the caller gets an answer or a message.
#include "platform/db/JetReader.h"
#include "platform/ui/AppError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Puts a stand-in helper in place for the life of the object.
class StandInHelper {
public:
    explicit StandInHelper(const QByteArray& script) : before_(platform::JetReader::helperPath())
    {
        const QString path = dir_.filePath(QStringLiteral("jetread"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n" + script + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform::JetReader::setHelperPath(script.isEmpty() ? dir_.filePath(QStringLiteral("yok")) : path);
    }
    ~StandInHelper() { platform::JetReader::setHelperPath(before_); }

private:
    QTemporaryDir dir_;
    QString before_;
};

TEST(JetHelper, EveryEndOfTheHelperGivesAnAnswerOrAMessage)
{
    const QString unreadable = QStringLiteral("Veritabanı dosyası okunamıyor: Sirket.MDB");
    struct Case {
        const char* name;
        QByteArray script; // empty: no helper at all
        QString answer;    // the password, or the message when `fails`
        bool fails;
    } cases[] = {
        {"answers", "printf '9999'", QStringLiteral("9999"), false},
        {"answers in Turkish", "printf 'Şifre İğ'", QStringLiteral("Şifre İğ"), false},
        {"refuses the file", "printf 'Tablo bulunamadı: Kullanici'; exit 2", QStringLiteral("Tablo bulunamadı: Kullanici"), true},
        {"crashes", "printf '99'; kill -SEGV $$", unreadable, true},
        {"hangs", "exec sleep 30", unreadable, true},
        {"ends oddly", "printf '9999'; exit 7", unreadable, true},
    };
    QTemporaryDir work;
    const QString file = work.filePath(QStringLiteral("Sirket.MDB"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInHelper helper(c.script);
        QElapsedTimer clock;
        clock.start();
        QString got;
        bool failed = false;
        try {
            got = platform::JetReader::firstRowText(file, QStringLiteral("Kullanici"), QStringLiteral("Parola"), 500);
        } catch (const platform::DbError& e) {
            got = e.message();
            failed = true;
        }
        EXPECT_EQ(got, c.answer);
        EXPECT_EQ(failed, c.fails);
        EXPECT_LT(clock.elapsed(), 3000); // a hanging helper is given up on
    }

    StandInHelper none({});
    try {
        platform::JetReader::firstRowText(file, QStringLiteral("Kullanici"), QStringLiteral("Parola"), 500);
        FAIL() << "read without a helper";
    } catch (const platform::DbError& e) {
        EXPECT_TRUE(e.message().startsWith(unreadable + QStringLiteral(" (okuyucu program başlatılamadı: ")))
            << e.what();
    }
}

} // namespace
