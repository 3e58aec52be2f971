/*
 * Lets tests drive the platform's modal Forms. A ModalDriverScope registers a driver for one Form
 * class through platform::Form::addModalDriver and removes it when destroyed. Each run of the
 * driver counts itself and arms a watchdog timer that fails the test and aborts the modal loop if
 * the Form is still open. requireModalDrivers turns a modal Form that has no driver into a test
 * failure.
 */
#include "ModalDriver.h"

#include <QPointer>
#include <cxxabi.h>
#include <cstdlib>
#include <QTimer>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

std::string className(const platform::Form& f)
{
    int status = 0;
    // If demangling fails, the mangled typeid name is used instead, and the null name is freed
    // without harm. The window title is appended so that two Forms of one class can be told apart.
    char* name = abi::__cxa_demangle(typeid(f).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(f).name();
    std::free(name);
    return out + " \"" + f.windowTitle().toStdString() + "\"";
}

} // namespace

void requireModalDrivers()
{
    platform::Form::setMissingDriverHandler([](platform::Form& f) {
        // ADD_FAILURE is non-fatal, so the test goes on after a Form that had no driver.
        ADD_FAILURE() << "Modal window opened with no driver: "
                      << className(f);
    });
}

ModalDriverScope::ModalDriverScope(std::type_index formClass, platform::Form::ModalDriver driver,
                                   int watchdogMs)
    : runs_(std::make_shared<int>(0))
{
    // The counter is held by a shared_ptr, so the registered lambda and the scope share it, and
    // runs() still counts after a move.
    handle_ = platform::Form::addModalDriver(
        formClass, [driver = std::move(driver), watchdogMs, runs = runs_](platform::Form& f) {
            ++*runs;
            // The watchdog is armed before the driver runs, so a driver that waits inside the
            // loop is still caught when it never closes the Form.
            const quint64 run = f.modalRun();
            // The QPointer drops to null if the Form is deleted before the timer fires.
            QPointer<platform::Form> form(&f);
            // The timer is parented to the Form, so it goes away together with the Form.
            QTimer::singleShot(watchdogMs, &f, [form, run, watchdogMs] {
                if (form && form->isModalOpen() && form->modalRun() == run) {
                    ADD_FAILURE() << "Modal window still open after " << watchdogMs
                                  << " ms: " << className(*form);
                    form->abortModal();
                }
            });
            driver(f);
        });
}

ModalDriverScope::ModalDriverScope(ModalDriverScope&& other) noexcept
    : handle_(std::exchange(other.handle_, 0)), runs_(other.runs_)
{
}

ModalDriverScope::~ModalDriverScope()
{
    if (handle_)
        platform::Form::removeModalDriver(handle_);
}

} // namespace testsupport
