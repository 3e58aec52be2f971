#pragma once
// Answers the programs' message boxes and file pickers from a script of expected prompts.
// Prompts are matched in order; an unexpected or different prompt fails the test and is
// answered No/Cancel; rows left unanswered fail the test in verify() or on destruction.
// Installs itself for its lifetime:
//   ScriptedDialogs d;
//   d.expectInform("Rezerve");
//   d.expectAsk("Dikkat", "Masa Rezerve edilecek?", DlgAnswer::Yes);
#include "platform/ui/Dialogs.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace testsupport {

using platform::DlgAnswer;
using platform::DlgButtons;
using platform::DlgIcon;

class ScriptedDialogs : public platform::Dialogs {
public:
    enum class Kind { Inform, Ask, Error, PickFile };

    struct Prompt {
        Kind kind = Kind::Inform;
        QString caption;                  // empty on an expectation: any caption
        QString text;
        std::optional<DlgIcon> icon;      // unset: any icon
        std::optional<DlgButtons> buttons; // unset: any buttons
        DlgAnswer answer = DlgAnswer::Ok;
        std::optional<QString> path;      // file picker: the file chosen, unset to cancel
        std::function<void()> meanwhile;  // runs while the prompt is shown, before the answer
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // A plain notice (application title, OK).
    ScriptedDialogs& expectInform(const QString& text);
    ScriptedDialogs& expectAsk(const QString& caption, const QString& text, DlgAnswer answer,
                               std::optional<DlgIcon> icon = std::nullopt,
                               std::optional<DlgButtons> buttons = std::nullopt);
    // "Dikkat", Yes/No.
    ScriptedDialogs& expectConfirm(const QString& text, DlgAnswer answer,
                                   std::optional<DlgIcon> icon = std::nullopt);
    ScriptedDialogs& expectError(const QString& text);
    // The picker answers path, or cancels when path is unset.
    ScriptedDialogs& expectPickFile(std::optional<QString> path);
    ScriptedDialogs& expect(Prompt prompt);
    // What happens elsewhere (another terminal) while the last expected prompt is shown.
    ScriptedDialogs& meanwhile(std::function<void()> action);

    // Fails the test for every row not yet answered, then forgets them.
    void verify();
    int pending() const { return static_cast<int>(rows_.size() - next_); }
    // Every prompt shown so far, as "kind caption: text".
    const QStringList& seen() const { return seen_; }

    void inform(const QString& text) override;
    DlgAnswer ask(const QString& caption, const QString& text, DlgIcon icon,
                  DlgButtons buttons) override;
    void showError(const QString& text) override;
    bool pickFile(platform::FilePicker& picker) override;

private:
    const Prompt* match(const Prompt& actual);

    std::vector<Prompt> rows_;
    size_t next_ = 0;
    QStringList seen_;
    platform::Dialogs* previous_ = nullptr;
};

QString describe(const ScriptedDialogs::Prompt& p);

} // namespace testsupport
