#pragma once
// A window's position and size kept in its section of the form-state file, the INI file named
// after the program beside it: Maximized, Left, Top and Saved, and Right and Bottom for a window
// whose size the user can change.
#include <QString>

class QWidget;

namespace platform {

class FormState {
public:
    FormState(QString section, bool sizeable);

    // Puts the window where it was when last saved; false (nothing moved) when the section
    // holds no saved state.
    bool restore(QWidget& window) const;
    void save(const QWidget& window) const;

private:
    QString section_;
    bool sizeable_;
};

} // namespace platform
