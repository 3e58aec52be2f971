#include "kelvora/data/Spooler.h"

namespace kelvora {

// The spooler itself arrives with the kitchen printing; until then a pass prints nothing.
void runSpoolerPass() {}

} // namespace kelvora
