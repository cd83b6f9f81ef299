#pragma once

#include <cstdint>
#include <optional>
#include <QString>

namespace vb {

// An amount in ten-thousandths of a real. Values read from the database or the screen are rounded
// to 1/10000 once, on the way in; from then on sums are exact.
class Money {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(int64_t units) { return Money(units); }
    static constexpr Money fromCents(int64_t cents) { return Money(cents * 100); }
    // Half away from zero to the nearest 1/10000.
    static Money fromDouble(double value);
    // A decimal written with a point ("1234.5", "-0.0001"), as SQL returns it.
    static std::optional<Money> fromDecimalText(const QString& text);
    // A value as shown on screen ("1.234,50"): points removed, the comma is the decimal sign.
    static std::optional<Money> fromDisplay(const QString& text);

    constexpr int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }
    // The value with a decimal point and no grouping, to write into SQL.
    QString toSql() const;
    // Half away from zero to the given number of decimals (0 to 4).
    Money rounded(int decimals) const;
    // Multiplies by a quantity and rounds the product to 1/10000.
    Money times(double quantity) const;
    // One of n equal shares, half away from zero to the given number of decimals (0 to 4).
    Money share(int n, int decimals) const;

    // Arithmetic that would wrap around refuses with std::overflow_error instead of giving a wrong
    // amount.
    constexpr Money operator-() const { return Money(0) - *this; }
    constexpr Money operator+(Money o) const
    {
        int64_t r = 0;
        if (__builtin_add_overflow(m_units, o.m_units, &r)) overflow();
        return Money(r);
    }
    constexpr Money operator-(Money o) const
    {
        int64_t r = 0;
        if (__builtin_sub_overflow(m_units, o.m_units, &r)) overflow();
        return Money(r);
    }
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    constexpr bool operator==(Money o) const { return m_units == o.m_units; }
    constexpr bool operator!=(Money o) const { return m_units != o.m_units; }
    constexpr bool operator<(Money o) const { return m_units < o.m_units; }
    constexpr bool operator<=(Money o) const { return m_units <= o.m_units; }
    constexpr bool operator>(Money o) const { return m_units > o.m_units; }
    constexpr bool operator>=(Money o) const { return m_units >= o.m_units; }
    constexpr bool isZero() const { return m_units == 0; }

private:
    [[noreturn]] static void overflow();
    constexpr explicit Money(int64_t units)
        : m_units(units)
    {}
    int64_t m_units = 0;
};

} // namespace vb
