#pragma once
// The program's windows, created once at start-up and reached through these pointers.
