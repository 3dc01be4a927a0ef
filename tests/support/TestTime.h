#pragma once

#include <QTest>

#include <cmath>
#include <cstdlib>
#include <limits>

// How long the suite may wait. A wait ends on its condition; its ceiling is what a
// quiet machine needs with room to spare, times how much slower this machine runs
// now: VOD_TEST_TIME_FACTOR (./test measures it before the tests start; 1 when it
// is not set). The ceilings of QTRY_ waits, of the drivers' and the support's waits
// and CTest's timeouts (tests/TestTimeouts.cmake) are all scaled here, by that one
// factor.
namespace TestTime {

inline double factor()
{
    static const double read = [] {
        const char *text = std::getenv("VOD_TEST_TIME_FACTOR");
        const double value = text ? std::strtod(text, nullptr) : 1.0;
        // A slower machine only lengthens the ceilings, never shortens them.
        return std::isfinite(value) && value > 1.0 ? value : 1.0;
    }();
    return read;
}

// A ceiling a quiet machine meets, for this machine now.
inline int ms(int quietMs)
{
    const double scaled = std::ceil(quietMs * factor());
    return scaled >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                     : int(scaled);
}

// Spins the event loop until the condition holds, at most the scaled ceiling.
template<typename Condition> [[nodiscard]] bool waitFor(Condition condition, int quietMs = 5000)
{
    return QTest::qWaitFor(condition, ms(quietMs));
}

} // namespace TestTime

// Every QTRY_ macro expands QTRY_IMPL where it is used, with its ceiling (5 s when
// none is given): the ceiling is scaled here once for all of them. Qt 6.4's own
// definition otherwise.
// clang-format off
#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout) \
    const int qt_test_timeoutValue = TestTime::ms(timeout); \
    const int qt_test_step = qt_test_timeoutValue < 350 ? qt_test_timeoutValue / 7 + 1 : 50; \
    { QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step) } \
    QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue, qt_test_step)
// clang-format on
