/*
 * Puts itself in as the dialogs instance when built, and hands back whatever setInstance returned
 * when destroyed, so instances must end in reverse order of creation. ask records every call; an
 * Ok-only box answers Ok without using the script, while other button sets take answers front to
 * back. inform is recorded with an empty caption; error displays and file pickers count as
 * failures.
 */
#pragma once
// Stands in for the message boxes: keeps every prompt in order and answers questions from a
// script. A question nobody scripted fails the test.
#include "platform/ui/Dialogs.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

struct Prompt {
    QString caption;
    QString text;
    platform::DlgIcon icon;
    platform::DlgButtons buttons;
};

class RecordingDialogs : public platform::Dialogs {
public:
    RecordingDialogs() : previous_(setInstance(this)) {}
    ~RecordingDialogs() override { setInstance(previous_); }

    QList<Prompt> prompts;
    QList<platform::DlgAnswer> answers; // for Yes/No questions, in order

    QStringList texts() const
    {
        QStringList out;
        for (const Prompt& p : prompts)
            out << p.text;
        return out;
    }

    void inform(const QString& text) override
    {
        prompts << Prompt{QString(), text, platform::DlgIcon::None, platform::DlgButtons::Ok};
    }
    platform::DlgAnswer ask(const QString& caption, const QString& text, platform::DlgIcon icon,
                            platform::DlgButtons buttons) override
    {
        prompts << Prompt{caption, text, icon, buttons};
        // Ok-only boxes never consume a scripted answer, so answers holds only Yes/No replies.
        if (buttons == platform::DlgButtons::Ok)
            return platform::DlgAnswer::Ok;
        if (answers.isEmpty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            // Once the failure is recorded, No is returned so the test can run on.
            return platform::DlgAnswer::No;
        }
        return answers.takeFirst();
    }
    void showError(const QString& text) override
    {
        ADD_FAILURE() << "unexpected error display: " << text.toStdString();
    }
    bool pickFile(platform::FilePicker&) override
    {
        ADD_FAILURE() << "unexpected file picker";
        return false;
    }

private:
    Dialogs* previous_;
};
