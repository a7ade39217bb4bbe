#pragma once
// Formats texts written in the phone's format language, with values as the arguments:
//   %@ and %s   the argument's description ("(null)" for nil, "<null>" for the null placeholder)
//   %d %i       a signed integer (the argument's integer value; a text reads its leading digits)
//   %u %x %X %o an unsigned integer
//   %f %e %g    a real number (with %F %E %G)
//   %c          one character (a number is a code point; a text gives its first character)
//   %%          a percent sign
// with the flags - + space # 0, a width, a precision (.N) and the length modifiers hh h l ll q z
// t j L. Without a length modifier %d, %u and %x keep the low 32 bits, as on the phone. Localized
// texts reorder their arguments with positions: "%2$@ %1$d". An argument that is not there prints
// as "(null)", and a conversion that is not understood is copied as written.

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {

std::string format(std::string_view phoneFormat, std::initializer_list<Value> args);

}  // namespace platform
