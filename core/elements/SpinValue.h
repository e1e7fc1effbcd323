// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The value rules of a spin edit, kept apart from the widget: how its text reads as a number,
// how setting a number rewrites the text, and what the arrows, the Up and Down keys and leaving
// the edit do to it. The widget keeps only a text and two limits; everything else follows here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentiro::spin {

// The text read as a whole 32-bit integer: leading blanks, an optional sign, then decimal digits,
// or a hexadecimal number led by "$", "x" or "0x" (either case), and nothing after. A number whose
// signed value does not fit 32 bits, hexadecimal ones included, cannot be read. Only ASCII counts,
// so the text may be UTF-8 or Windows-1251.
std::optional<std::int32_t> parse(std::string_view text);

// The value of a spin edit: the text as read, or `min` when it cannot be read. Reading never
// clamps: "15" reads 15 even with limits 0 and 12.
std::int32_t value(std::string_view text, std::int32_t min, std::int32_t max);

// Equal limits mean the spin edit has no limits at all.
bool noLimits(std::int32_t min, std::int32_t max);

// The number a set stores: clamped to the limits unless there are none, and always brought into
// the 32-bit range so that stepping past its ends saturates instead of wrapping.
std::int32_t clamp(std::int64_t v, std::int32_t min, std::int32_t max);

// Plain decimal, "-" before a negative number, no "+", no leading zeros.
std::string format(std::int32_t v);

// The text after setting a value (resets, arrows, Up and Down): format(clamp(v)).
std::string textAfterSet(std::int64_t v, std::int32_t min, std::int32_t max);

// The text after one step of the arrows or the Up and Down keys: the value as read plus `delta`
// (an unreadable text counts as `min`), then set.
std::string textAfterStep(std::string_view text, int delta, std::int32_t min, std::int32_t max);

// The text after the focus leaves the spin edit: replaced by the clamped value only when the value
// as read lies outside the limits; otherwise, an unreadable text included, kept exactly as typed.
std::string textAfterLeave(std::string_view text, std::int32_t min, std::int32_t max);

// Whether a typed character is let into the text: the ASCII digits, "+", "-" and the locale's
// decimal separator. Editing keys such as Backspace are the widget's business, not this test's.
bool acceptsTypedCharacter(char32_t ch, char32_t decimalSeparator);

}  // namespace zentiro::spin
