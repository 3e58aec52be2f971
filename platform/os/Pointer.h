#pragma once
// The screen cursor as one global state that code sets and reads back (a pending table move is
// marked by the drag shape), and the pointer's position on the screen.
#include <QPoint>

namespace platform {

class Pointer {
public:
    enum Shape { Default, Wait, SqlWait, Drag };

    virtual ~Pointer() = default;
    // Replaces the shape; setting the same shape twice needs one Default to end it.
    virtual void set(Shape shape) = 0;
    virtual Shape current() const = 0;
    // Screen coordinates.
    virtual QPoint pos() const = 0;

    // The installed pointer, or the screen's when none is.
    static Pointer& instance();
    // Installs pointer (nullptr: the screen's again) and returns the one installed before.
    static Pointer* setInstance(Pointer* pointer);
};

// Shows a shape while it lives, then the default one (a wait cursor over a handler's work).
class PointerShape {
public:
    explicit PointerShape(Pointer::Shape shape) { Pointer::instance().set(shape); }
    ~PointerShape() { Pointer::instance().set(Pointer::Default); }
    PointerShape(const PointerShape&) = delete;
    PointerShape& operator=(const PointerShape&) = delete;
};

class ScreenPointer : public Pointer {
public:
    void set(Shape shape) override;
    Shape current() const override { return shape_; }
    QPoint pos() const override;

private:
    Shape shape_ = Default;
};

} // namespace platform
