// What the C++20 code uses that libc++ 13 (Debian's emscripten 3.1.6) lacks: floating-point
// to_chars and from_chars, and make_unique_for_overwrite. Included before every source of
// the browser build (web/Emscripten.cmake); a newer libc++ has them and skips this.
#pragma once

#ifdef __cplusplus
#include <version>  // defines _LIBCPP_VERSION
#endif
#if defined(__cplusplus) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

// Fixed notation with `precision` decimals, as printf's %.*f writes it (musl's printf is
// correctly rounded, as to_chars is).
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  if (format != chars_format::fixed) return {last, errc::invalid_argument};
  char buffer[400];
  const int n = snprintf(buffer, sizeof buffer, "%.*f", precision, value);
  if (n < 0 || n >= static_cast<int>(sizeof buffer) || n > last - first)
    return {last, errc::value_too_large};
  for (int i = 0; i < n; ++i) first[i] = buffer[i];
  return {first + n, errc{}};
}

// strtod over a terminated copy; hex digits come without "0x", as from_chars takes them.
// Out of range leaves `value` alone, as from_chars does.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  string text = format == chars_format::hex ? "0x" : "";
  const size_t prefix = text.size();
  text.append(first, last);
  // strtod would take what from_chars does not: leading space, a plus sign.
  if (text.size() == prefix || text[prefix] == '+' ||
      isspace(static_cast<unsigned char>(text[prefix])))
    return {first, errc::invalid_argument};
  errno = 0;
  char* end = nullptr;
  const double parsed = strtod(text.c_str(), &end);
  const ptrdiff_t used = end - text.c_str() - static_cast<ptrdiff_t>(prefix);
  if (used <= 0) return {first, errc::invalid_argument};
  if (errno == ERANGE) return {first + used, errc::result_out_of_range};
  value = parsed;
  return {first + used, errc{}};
}

template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
  return unique_ptr<T>(new remove_extent_t<T>[n]);
}

}  // namespace std
#endif
