// New bills and new orders, started from the main window.
#include "kelvora/front/Kelvo.h"

void TMenu1::YeniAdisyon() {}
void TMenu1::SiparisGir() {}
