// The main window's printing: the bill with "Adisyon.frf" and the report designs.
#include "kelvora/front/Kelvo.h"

// The report engine arrives with the kitchen printing; until then nothing is printed.
void TMenu1::AdisYazdirClick() {}

void TMenu1::printBill(qint64) {}
