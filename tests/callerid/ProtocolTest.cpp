// The device's line protocol: which lines become messages and which are dropped.
#include "platform/callerid/LineProtocol.h"

#include <gtest/gtest.h>

using namespace platform::callerid;

namespace {

// Feeds byte chunks to a LineReader in the pieces that reads would deliver, and checks each case's
// resulting messages and number of dropped lines; a second test checks that a line built by
// formatLine reads back as one intact message. Each case gets its own reader and its chunks in
// order, and describe turns every message into a "KIND:field|field" string so a whole case
// compares as one list. Drops are summed over all feeds, since a line begun in one chunk may only
// be dropped in a later one.
struct Case {
    const char* name;
    QList<QByteArray> chunks; // as the reads deliver them
    QStringList messages;     // "KIND:field|field"
    int dropped;
};

QString describe(const Message& m)
{
    // Names are picked by the kind's integer value, so this list must keep the order of the kind's
    // values.
    static const char* kinds[] = {"IDENT", "CALL", "SIG", "BUSY", "IDENT?"};
    return QString::fromLatin1(kinds[static_cast<int>(m.kind)]) + u':' + m.fields.join(u'|');
}

TEST(Protocol, LinesBecomeMessagesOrAreDropped)
{
    // A 1100-digit number field makes the line overlong; the case splits it at byte 600, so the
    // reader must go on discarding into the second chunk and still find the next line, with one
    // drop in all.
    const QByteArray longLine = "CALL\tD\t1\t" + QByteArray(1100, '5') + "\t\t\n";
    const Case cases[] = {
        {"identity", {"IDENT\tCID-4L\tSN1\n"}, {"IDENT:CID-4L|SN1"}, 0},
        {"empty model", {"IDENT\t\t\n"}, {"IDENT:|"}, 0},
        {"call", {"CALL\tSN1\t2\t05321112233\t01.03.2024 12:00:00\tx\n"},
         {"CALL:SN1|2|05321112233|01.03.2024 12:00:00|x"}, 0},
        {"levels kept as texts", {"SIG\t1\tx\t45\t-1\t0\t0\t0\t0\n"}, {"SIG:1|x|45|-1|0|0|0|0"}, 0},
        {"busy", {"BUSY\n"}, {"BUSY:"}, 0},
        {"CR LF", {"IDENT\tM\tS\r\n"}, {"IDENT:M|S"}, 0},
        {"split across reads", {"CA", "LL\tS\t1\t05", "32\t\t\nSIG\t0\t0\t0\t0", "\t0\t0\t0\t0\n"},
         {"CALL:S|1|0532||", "SIG:0|0|0|0|0|0|0|0"}, 0},
        {"no line end yet", {"CALL\tS\t1\t0532\t\t"}, {}, 0},
        {"blank lines", {"\n\r\n"}, {}, 0},
        {"call short of a field", {"CALL\tS\t1\t0532\t\n"}, {}, 1},
        {"seven levels", {"SIG\t0\t0\t0\t0\t0\t0\t0\n"}, {}, 1},
        {"unknown verb", {"RING\t1\n"}, {}, 1},
        {"lower case verb", {"call\tS\t1\t0532\t\t\n"}, {}, 1},
        {"not UTF-8", {"CALL\tS\t1\t05\xff\t\t\n"}, {}, 1},
        {"UTF-8 text", {"CALL\tS\t1\t0532\t\tÇağrı\n"}, {"CALL:S|1|0532||Çağrı"}, 0},
        {"overlong line then a good one", {longLine.left(600), longLine.mid(600), "BUSY\n"}, {"BUSY:"}, 1},
        {"good, bad, good", {"BUSY\nXX\nBUSY\n"}, {"BUSY:", "BUSY:"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh reader per case, so unfinished bytes left by one case cannot join the next
        // case's first line.
        LineReader r;
        QStringList got;
        int dropped = 0;
        for (const QByteArray& chunk : c.chunks) {
            const auto res = r.feed(chunk);
            for (const Message& m : res.messages)
                got << describe(m);
            dropped += res.dropped.size();
        }
        EXPECT_EQ(got, c.messages);
        EXPECT_EQ(dropped, c.dropped);
    }
}

TEST(Protocol, FormattedFieldsCannotBreakTheLine)
{
    const QByteArray line = formatLine({QStringLiteral("CALL"), QStringLiteral("S"), QStringLiteral("1"),
                                        QStringLiteral("05\t32\r\n"), QString(), QStringLiteral("ş")});
    // The tab and the CR LF inside the number field each become one space, so "05\t32\r\n" turns
    // into "05 32  " and the line keeps six fields and a single line end.
    EXPECT_EQ(line, QByteArray("CALL\tS\t1\t05 32  \t\t\xc5\x9f\n"));
    LineReader r;
    const auto res = r.feed(line);
    ASSERT_EQ(res.messages.size(), 1);
    EXPECT_EQ(res.messages[0].fields[2], QStringLiteral("05 32  "));
}

} // namespace
