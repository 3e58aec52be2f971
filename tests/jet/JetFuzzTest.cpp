// Mutated copies of a Jet file: whatever a copy holds, the terminal's reader of the
// administrator password answers with a password or a message, and the terminal never goes down
// with the Jet library (copies like these crash it).
#include "platform/db/AdminPasswordSource.h"
#include "platform/db/JetWriter.h"
#include "platform/ui/AppError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int Page = 4096; // Jet 4

// One damaged copy; kinds take turns, each with its own random choices.
QByteArray mutate(const QByteArray& base, std::mt19937& rnd, int kind)
{
    QByteArray d = base;
    const int pages = int(d.size() / Page);
    auto pick = [&rnd](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rnd); };
    auto byte = [&] { return char(pick(0, 255)); };
    switch (kind % 6) {
    case 0: // a few bytes anywhere after the header's signature
        for (int n = pick(1, 16); n > 0; --n)
            d[pick(0x18, int(d.size()) - 1)] = byte();
        break;
    case 1: { // a run of junk where a data page keeps its rows
        QList<int> data;
        for (int p = 1; p < pages; ++p)
            if (d[p * Page] == 1)
                data << p;
        const int page = data.isEmpty() ? pick(1, pages - 1) : data[pick(0, int(data.size()) - 1)];
        const int at = page * Page + pick(3 * Page / 4, Page - 8);
        for (int i = at; i < qMin(at + pick(8, 512), (page + 1) * Page); ++i)
            d[i] = byte();
        break;
    }
    case 2: { // counts and offsets at their extremes
        const int page = pick(1, pages - 1);
        for (int n = pick(1, 6); n > 0; --n) {
            const int at = page * Page + 2 * pick(0, Page / 2 - 1);
            const quint16 v = std::array<quint16, 4>{0xFFFF, 0x0000, 0x7FFF, 0x8000}[pick(0, 3)];
            d[at] = char(v & 0xFF);
            d[at + 1] = char(v >> 8);
        }
        break;
    }
    case 3: // the header intact, the catalog's pages damaged
        for (int n = pick(1, 32); n > 0; --n)
            d[pick(1, qMin(3, pages - 1)) * Page + pick(0, Page - 1)] = byte();
        break;
    case 4: // cut short
        d.truncate(pick(Page, int(d.size()) - 1));
        break;
    default: { // a whole page of junk
        const int page = pick(1, pages - 1);
        for (int i = page * Page; i < (page + 1) * Page; ++i)
            d[i] = byte();
        break;
    }
    }
    return d;
}

TEST(JetFuzz, ReaderAlwaysAnswersAPasswordOrAMessage)
{
    const QByteArray base = platform::JetWriter::build(
        QStringLiteral("Kullanici"),
        platform::JetWriter::parseColumns(QStringLiteral(
            "Id:counter,Kullanici:text:50,Parola:text:50,Mesaj:text:255,Durum:text:50,Yetki:text:255,Resim:ole")),
        {{QVariant(), QStringLiteral("Yönetici"), QStringLiteral("9999"), QString(), QStringLiteral("Aktif")},
         {QVariant(), QStringLiteral("garson"), QStringLiteral("1111")}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sirket.MDB"));
    platform::JetAdminPasswordSource reader(path);

    // First a copy whose rows claim thousands of columns: it crashed the reader once.
    QByteArray manyColumns = base;
    const int rows = int(manyColumns.size()) - Page;
    ASSERT_EQ(manyColumns[rows], char(1)); // the table's rows are on the last page
    for (int i = rows + Page - 100; i < rows + Page; ++i)
        manyColumns[i] = char(0x55);

    std::mt19937 rnd(20240301);
    int passwords = 0, messages = 0;
    for (int i = -1; i < 150; ++i) {
        const QByteArray copy = i < 0 ? manyColumns : mutate(base, rnd, i);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(copy);
        }
        try {
            reader.password();
            ++passwords;
        } catch (const platform::DbError& e) {
            EXPECT_FALSE(e.message().isEmpty()) << "copy " << i;
            ++messages;
        }
    }
    // Both answers came up: the copies reached the reader's every path.
    EXPECT_GT(passwords, 0);
    EXPECT_GT(messages, 0);
}

} // namespace
