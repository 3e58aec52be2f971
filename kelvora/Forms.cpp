#include "kelvora/Forms.h"
