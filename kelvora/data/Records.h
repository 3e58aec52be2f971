#pragma once
// Codes stored in the documents and table rows, shared by every window that reads or writes them.
#include <QString>

#include <concepts>

namespace kelvora::records {

// Stokisl.Islem_Turu
inline const QString KindOpen = QStringLiteral("Adisyon");
inline const QString KindRetail = QStringLiteral("Perakende");
inline const QString KindReturn = QStringLiteral("İade");
inline const QString KindExchange = QStringLiteral("Değişim");

// Stokisl.Tipi
inline const QString TypeTableBill = QStringLiteral("Acik");
inline const QString TypeOrder = QStringLiteral("Açık");
inline const QString TypeCash = QStringLiteral("P");
inline const QString TypeCard = QStringLiteral("PP");
inline const QString TypeAccount = QStringLiteral("PC");
inline const QString TypeDiscard = QStringLiteral("-1");

// Stokisl.Depo of a new table bill.
inline const QString MainStore = QStringLiteral("Merkez Depo");

// StokKal
inline const QString LineIssue = QStringLiteral("Çıkış");
inline const QString HourlyUnit = QStringLiteral("SAAT");
inline const QString LineCurrency = QStringLiteral("TL");

// MasaTanim.Durum: 0 free, -1 reserved, above 0 the number of the table's open bill.
constexpr int TableFree = 0;
constexpr int TableReserved = -1;

// Yazici.Yazici: how a document was queued for the kitchen (otherwise a printer definition's
// Id). Nothing reads it; while a print manager prints the document, its claim (a negative
// value, Spooler.h) stands there.
constexpr int QueuedFromOrderPrint = 1;
constexpr int QueuedFromMainMenu = 0;

// VAT part of an amount that includes VAT, in the precision of the caller's arithmetic.
template <std::floating_point T>
T vatPart(T amount, T rate)
{
    return amount - amount / (rate + T(100)) * T(100);
}

} // namespace kelvora::records
