/*
 * Reads and writes a window's geometry in its section of a ProfileFile. The file is opened afresh
 * on each call, beside the program, and named after the application name plus ".INI". save()
 * writes Saved last, and restore() changes nothing unless Saved is true. A maximized window stores
 * its normal geometry, so restore() places that rectangle and then sets the maximized state over
 * it.
 */
#include "platform/ui/FormState.h"

#include "platform/ini/ProfileFile.h"

#include <QCoreApplication>
#include <QWidget>

namespace platform {

namespace {

ProfileFile stateFile()
{
    return ProfileFile::besideProgram(QCoreApplication::applicationName() + QStringLiteral(".INI"));
}

} // namespace

FormState::FormState(QString section, bool sizeable) : section_(std::move(section)), sizeable_(sizeable) {}

bool FormState::restore(QWidget& window) const
{
    const ProfileFile ini = stateFile();
    if (!ini.readBool(section_, QStringLiteral("Saved"), false))
        return false;
    // Each default is the window's current value, so a missing key keeps that coordinate as it is.
    // With Left=100 and Right=500, the width becomes 400.
    const int left = ini.readInteger(section_, QStringLiteral("Left"), window.x());
    const int top = ini.readInteger(section_, QStringLiteral("Top"), window.y());
    if (sizeable_) {
        const int right = ini.readInteger(section_, QStringLiteral("Right"), left + window.width());
        const int bottom = ini.readInteger(section_, QStringLiteral("Bottom"), top + window.height());
        // A damaged pair keeps the window's own size.
        if (right > left && bottom > top)
            window.resize(right - left, bottom - top);
    }
    window.move(left, top);
    if (ini.readBool(section_, QStringLiteral("Maximized"), false))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

void FormState::save(const QWidget& window) const
{
    ProfileFile ini = stateFile();
    // Left and Top as move() takes them; Right and Bottom add the size that resize() takes.
    const QRect g = window.isMaximized() && window.normalGeometry().isValid()
        ? window.normalGeometry()
        : QRect(window.pos(), window.size());
    ini.writeBool(section_, QStringLiteral("Maximized"), window.isMaximized());
    ini.writeInteger(section_, QStringLiteral("Left"), g.x());
    ini.writeInteger(section_, QStringLiteral("Top"), g.y());
    if (sizeable_) {
        ini.writeInteger(section_, QStringLiteral("Right"), g.x() + g.width());
        ini.writeInteger(section_, QStringLiteral("Bottom"), g.y() + g.height());
    }
    ini.writeBool(section_, QStringLiteral("Saved"), true);
}

} // namespace platform
