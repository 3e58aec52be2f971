/*
 * Stands in for the program's dialogs in a test. The constructor installs this object as the
 * platform::Dialogs instance, and the destructor puts back the one it replaced. A test queues
 * expected prompts through the expect* calls. Each dialog the program shows is described, recorded
 * in seen_ and matched in order against the next row by match(). A matching row supplies the
 * answer, runs its meanwhile action or provides a file path. A prompt that does not match, or that
 * arrives after the rows run out, fails the test and gets a refusing answer; rows never reached
 * fail in verify().
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

const char* kindName(ScriptedDialogs::Kind k)
{
    switch (k) {
    case ScriptedDialogs::Kind::Inform: return "inform";
    case ScriptedDialogs::Kind::Ask: return "ask";
    case ScriptedDialogs::Kind::Error: return "error";
    case ScriptedDialogs::Kind::PickFile: return "pick file";
    }
    return "?";
}

const char* iconName(DlgIcon i)
{
    switch (i) {
    case DlgIcon::None: return "no icon";
    case DlgIcon::Information: return "information";
    case DlgIcon::Question: return "question";
    case DlgIcon::Warning: return "warning";
    case DlgIcon::Error: return "error";
    }
    return "?";
}

const char* buttonsName(DlgButtons b)
{
    switch (b) {
    case DlgButtons::Ok: return "OK";
    case DlgButtons::YesNo: return "Yes/No";
    case DlgButtons::OkCancel: return "OK/Cancel";
    case DlgButtons::YesNoCancel: return "Yes/No/Cancel";
    }
    return "?";
}

// This is the answer that declines an unscripted question. No buttons or OK gives Ok, Yes/No gives
// No, and OK/Cancel or Yes/No/Cancel gives Cancel.
DlgAnswer refusal(std::optional<DlgButtons> b)
{
    if (!b || *b == DlgButtons::Ok)
        return DlgAnswer::Ok;
    return *b == DlgButtons::YesNo ? DlgAnswer::No : DlgAnswer::Cancel;
}

} // namespace

// Only the parts that are set appear, so a row with wildcards reads shorter than the prompt it was
// matched against.
QString describe(const ScriptedDialogs::Prompt& p)
{
    QString s = QString::fromLatin1(kindName(p.kind));
    if (!p.caption.isEmpty())
        s += QStringLiteral(" [%1]").arg(p.caption);
    if (!p.text.isEmpty())
        s += QStringLiteral(" \"%1\"").arg(p.text);
    if (p.icon)
        s += QStringLiteral(" (%1)").arg(QLatin1String(iconName(*p.icon)));
    if (p.buttons)
        s += QStringLiteral(" (%1)").arg(QLatin1String(buttonsName(*p.buttons)));
    return s;
}

ScriptedDialogs::ScriptedDialogs()
    : previous_(platform::Dialogs::setInstance(this))
{
}

ScriptedDialogs::~ScriptedDialogs()
{
    verify();
    platform::Dialogs::setInstance(previous_);
}

ScriptedDialogs& ScriptedDialogs::expect(Prompt prompt)
{
    rows_.push_back(std::move(prompt));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::meanwhile(std::function<void()> action)
{
    // The action belongs to the most recently added row, so it must follow an expect call.
    if (rows_.empty())
        ADD_FAILURE() << "meanwhile() without an expected prompt";
    else
        rows_.back().meanwhile = std::move(action);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::expectInform(const QString& text)
{
    return expect({Kind::Inform, {}, text, {}, {}, DlgAnswer::Ok, {}});
}

ScriptedDialogs& ScriptedDialogs::expectAsk(const QString& caption, const QString& text,
                                            DlgAnswer answer, std::optional<DlgIcon> icon,
                                            std::optional<DlgButtons> buttons)
{
    return expect({Kind::Ask, caption, text, icon, buttons, answer, {}});
}

ScriptedDialogs& ScriptedDialogs::expectConfirm(const QString& text, DlgAnswer answer,
                                                std::optional<DlgIcon> icon)
{
    // A confirmation is an Ask with the fixed caption shown here and Yes/No buttons.
    return expectAsk(QStringLiteral("Dikkat"), text, answer, icon, DlgButtons::YesNo);
}

ScriptedDialogs& ScriptedDialogs::expectError(const QString& text)
{
    return expect({Kind::Error, {}, text, {}, {}, DlgAnswer::Ok, {}});
}

ScriptedDialogs& ScriptedDialogs::expectPickFile(std::optional<QString> path)
{
    // An empty path scripts a cancelled picker: pickFile() then returns false.
    return expect({Kind::PickFile, {}, {}, {}, {}, DlgAnswer::Ok, std::move(path)});
}

void ScriptedDialogs::verify()
{
    // next_ advances to the end, so calling verify() and then the destructor reports each missing
    // prompt only once.
    for (; next_ < rows_.size(); ++next_)
        ADD_FAILURE() << "Expected prompt never shown: " << describe(rows_[next_]).toStdString();
}

const ScriptedDialogs::Prompt* ScriptedDialogs::match(const Prompt& actual)
{
    seen_ << describe(actual);
    if (next_ >= rows_.size()) {
        ADD_FAILURE() << "Unexpected prompt: " << describe(actual).toStdString();
        return nullptr;
    }
    const Prompt& want = rows_[next_];
    // The row's empty caption and unset icon or buttons match anything, while kind and text must
    // be equal. Since expectInform leaves the caption empty, the appTitle() caption passed by
    // inform() goes unchecked.
    const bool ok = want.kind == actual.kind
        && (want.caption.isEmpty() || want.caption == actual.caption)
        && want.text == actual.text && (!want.icon || want.icon == actual.icon)
        && (!want.buttons || want.buttons == actual.buttons);
    if (!ok) {
        ADD_FAILURE() << "Unexpected prompt: " << describe(actual).toStdString()
                      << "\n  expected: " << describe(want).toStdString();
        // The row stood for this prompt; using it up keeps one fault from failing twice.
        ++next_;
        return nullptr;
    }
    ++next_;
    return &want;
}

void ScriptedDialogs::inform(const QString& text)
{
    if (const Prompt* row = match({Kind::Inform, appTitle(), text, DlgIcon::None, DlgButtons::Ok, DlgAnswer::Ok, {}});
        row && row->meanwhile) {
        // The action is copied out of the row before it runs, for the same reason as in ask(): the
        // returned row can move when the action adds rows.
        const auto action = row->meanwhile;
        action();
    }
}

DlgAnswer ScriptedDialogs::ask(const QString& caption, const QString& text, DlgIcon icon,
                               DlgButtons buttons)
{
    // The Ok answer passed here is only a placeholder, because match() does not compare answers.
    if (const Prompt* row = match({Kind::Ask, caption, text, icon, buttons, DlgAnswer::Ok, {}})) {
        // Copied first: the action may add rows, which moves them.
        const DlgAnswer answer = row->answer;
        if (const auto action = row->meanwhile)
            action();
        return answer;
    }
    return refusal(buttons);
}

void ScriptedDialogs::showError(const QString& text)
{
    // An error has no answer to give, so only the match and any failure it reports matter.
    match({Kind::Error, appTitle(), text, DlgIcon::Error, DlgButtons::Ok, DlgAnswer::Ok, {}});
}

bool ScriptedDialogs::pickFile(platform::FilePicker& picker)
{
    const Prompt* row = match({Kind::PickFile, picker.title, {}, {}, {}, DlgAnswer::Ok, {}});
    // A mismatch and a row scripted without a path both leave picker unchanged and report a
    // cancel.
    if (!row || !row->path)
        return false;
    picker.fileName = *row->path;
    return true;
}

} // namespace testsupport
