#pragma once
// Application-wide set-up shared by the program and the tests: the title "Ringvo".
namespace cidtester {
void initialiseApplication();
}
