// The slot behind the accessor of a service that stands in for a system
// facility (the dialogs, starting programs, opening addresses): the program
// gets the standard service, a test may put its own double in its place.
#pragma once

namespace platform {

template <class TService>
class CReplaceable {
public:
    // The replacement while one is set, otherwise standard.
    TService& Or(TService& standard) const { return m_replacement != nullptr ? *m_replacement : standard; }
    // Null brings the standard service back.
    void Replace(TService* replacement) { m_replacement = replacement; }

private:
    TService* m_replacement = nullptr;
};

} // namespace platform
