#pragma once
// A service that tests replace: the installed object, or the real one when none is.
#include <utility>

namespace platform {

template <typename Service>
class Seam {
public:
    static Service& get(Service& real) { return installed_ ? *installed_ : real; }
    // Installs service (nullptr: the real one again) and returns the one installed before.
    static Service* install(Service* service) { return std::exchange(installed_, service); }

private:
    static inline Service* installed_ = nullptr;
};

} // namespace platform
