// The arithmetic of 32-bit cells as the script language defines it:
// wrap-around for +, -, * and negation, floored division with the remainder
// taking the sign of the divisor, shift counts taken modulo 32, comparisons
// giving 1 or 0.
#pragma once

#include <cstdint>
#include <string>

namespace oracle {

enum class CellStatus {
    Ok,
    DivideByZero, // the machine stops with its division error
    Overflow,     // the smallest cell divided by -1: left to the implementation
};

inline int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }

// l op r for every binary operator of the language (not "&&", "||").
inline int32_t ApplyBinary(const std::string& op, int32_t l, int32_t r, CellStatus* status)
{
    *status = CellStatus::Ok;
    const uint32_t ul = static_cast<uint32_t>(l), ur = static_cast<uint32_t>(r);
    if (op == "+")
        return Wrap(ul + ur);
    if (op == "-")
        return Wrap(ul - ur);
    if (op == "*")
        return Wrap(ul * ur);
    if (op == "/" || op == "%") {
        if (r == 0) {
            *status = CellStatus::DivideByZero;
            return 0;
        }
        if (l == INT32_MIN && r == -1) {
            *status = CellStatus::Overflow;
            return 0;
        }
        int32_t q = l / r, m = l % r;
        if (m != 0 && ((m < 0) != (r < 0))) {
            q -= 1;
            m += r;
        }
        return op == "/" ? q : m;
    }
    if (op == "<<")
        return Wrap(ul << (ur & 31));
    if (op == ">>")
        return l >> (ur & 31);
    if (op == ">>>")
        return Wrap(ul >> (ur & 31));
    if (op == "&")
        return l & r;
    if (op == "|")
        return l | r;
    if (op == "^")
        return l ^ r;
    if (op == "==")
        return l == r;
    if (op == "!=")
        return l != r;
    if (op == "<")
        return l < r;
    if (op == "<=")
        return l <= r;
    if (op == ">")
        return l > r;
    if (op == ">=")
        return l >= r;
    return 0;
}

inline int32_t ApplyUnary(const std::string& op, int32_t v)
{
    if (op == "-")
        return Wrap(0u - static_cast<uint32_t>(v));
    if (op == "~")
        return ~v;
    return v == 0; // "!"
}

} // namespace oracle
