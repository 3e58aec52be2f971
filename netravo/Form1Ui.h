#pragma once
// The window's controls, for code outside the window that reaches them (form->ui->txtCurIP).
#include "netravo/Form1.h"
#include "ui_Form1.h"
