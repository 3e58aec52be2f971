// New bills and new orders, started from the main window.
#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/SiparisUnit2.h"

void TMenu1::YeniAdisyon()
{
    SiparisForm1->newTableBill(selectedTableName(), selectedTableId());
}

void TMenu1::SiparisGir()
{
    SiparisForm1->newOrder();
}
