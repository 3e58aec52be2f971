#include "platform/ini/TextCodec.h"

#include <QStringDecoder>

#include <array>

namespace platform {

namespace {

// 0x80-0x9F; the bytes Windows leaves undefined map to the C1 control of the same number,
// as MultiByteToWideChar does.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178, //
};

char16_t fromByte(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F)
        return kHigh[b - 0x80];
    // From 0xA0 on the page is Latin-1 except for the six Turkish letters.
    switch (b) {
    case 0xD0: return 0x011E; // Ğ
    case 0xDD: return 0x0130; // İ
    case 0xDE: return 0x015E; // Ş
    case 0xF0: return 0x011F; // ğ
    case 0xFD: return 0x0131; // ı
    case 0xFE: return 0x015F; // ş
    default: return b;
    }
}

} // namespace

QString decodeWindows1254(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* p = out.data();
    for (char c : bytes)
        *p++ = QChar(fromByte(static_cast<unsigned char>(c)));
    return out;
}

QString decodeUtf8Or1254(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1254(bytes);
}

QByteArray encodeWindows1254(const QString& text)
{
    static const std::array<unsigned char, 0x10000>* reverse = [] {
        auto* r = new std::array<unsigned char, 0x10000>{};
        for (int b = 0x80; b <= 0xFF; ++b)
            (*r)[fromByte(static_cast<unsigned char>(b))] = static_cast<unsigned char>(b);
        return r;
    }();
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80)
            out += char(u);
        else if (unsigned char b = (*reverse)[u])
            out += char(b);
        else
            out += '?';
    }
    return out;
}

} // namespace platform
