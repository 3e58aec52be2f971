#pragma once
// The utility's message boxes as a test expects them: its title as caption, no icon.
#include "support/ScriptedDialogs.h"

inline void expectMessage(testsupport::ScriptedDialogs& d, const QString& text)
{
    d.expectAsk(QStringLiteral("Lanvia"), text, platform::DlgAnswer::Ok, platform::DlgIcon::None,
                platform::DlgButtons::Ok);
}

inline void expectQuestion(testsupport::ScriptedDialogs& d, const QString& text,
                           platform::DlgAnswer answer)
{
    d.expectAsk(QStringLiteral("Lanvia"), text, answer, platform::DlgIcon::None,
                platform::DlgButtons::YesNo);
}
