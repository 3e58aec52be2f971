#pragma once
// One pass of the kitchen print spooler, run by the main timer on the print-manager terminal.
namespace kelvora {
void runSpoolerPass();
}
