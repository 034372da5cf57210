#pragma once

#include <windows.h>

#include <functional>

namespace devhost {

/// The user of the host at the designer that opens for a new line of coefficients: while one lives, each
/// designer is confirmed as soon as it opens, as by a user who takes the line's coefficients as proposed.
/// A program that makes such lines without a person at the screen holds one. Only one may live at a time.
class FactorLineDesignersConfirmed
{
public:
    /// While `standAside` answers true someone else plays the designer, and this one leaves it alone.
    explicit FactorLineDesignersConfirmed(std::function<bool()> standAside = {});
    FactorLineDesignersConfirmed(const FactorLineDesignersConfirmed&) = delete;
    FactorLineDesignersConfirmed& operator=(const FactorLineDesignersConfirmed&) = delete;
    ~FactorLineDesignersConfirmed();

    /// The caption by which the designer is known.
    static constexpr char kCaption[] = "Конструктор строки коэффициентов";

    /// How many designers it confirmed.
    int Confirmed() const { return m_confirmed; }

private:
    static LRESULT CALLBACK OnMessageHandled(int code, WPARAM wParam, LPARAM lParam);

    std::function<bool()> m_standAside;
    HHOOK m_hook;
    int m_confirmed = 0;
};

} // namespace devhost
