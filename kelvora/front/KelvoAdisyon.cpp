// Opening a table's bill from the main window.
#include "kelvora/Forms.h"
#include "kelvora/data/TableState.h"
#include "kelvora/front/AdisyonForm.h"
#include "kelvora/front/Kelvo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Parse.h"

void TMenu1::AdisyonAc()
{
    // The button may be a tick old: the table's state is read again.
    const QString state = kelvora::data::tableStateText(ADOConnection1, selectedTableId());
    const std::optional<qint64> bill = platform::parse::tryInt(state);
    if (!bill || *bill <= 0) {
        MasaOku();
        platform::Dialogs::instance().inform(QStringLiteral("Bu masada açık adisyon yok!"));
        return;
    }
    AdisyonForm1->openBill(*bill);
}
