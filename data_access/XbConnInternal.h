#pragma once
// Payload building and reply conversion shared by the command files of
// TXbConnection. Not for use outside the connection.
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <string_view>
#include <system_error>

#include "class_library/core/SysUtils.h"
#include "data_access/XbConn.h"
#include "data_access/XbProtocol.h"
#include "platform/system/HexDigits.h"

namespace xbconn {

// Text padded with blanks to Width. A longer one would shift every field
// after it on the server's side, so it is refused.
inline String Pad(const String& Text, std::size_t Width) {
  if (Text.size() > Width)
    throw EXbSrvException("Value longer than " + IntToStr(static_cast<int>(Width)) + " characters");
  String out = Text;
  out.append(Width - Text.size(), ' ');
  return out;
}
// A request made of fields, each text padded to the width of its slot.
inline String Fields(std::initializer_list<std::pair<xbproto::Slot, String>> Parts) {
  String payload;
  for (const auto& part : Parts) {
    const xbproto::Slot at = part.first;
    if (payload.size() < at.End()) payload.resize(at.End(), ' ');
    payload.replace(at.at, at.width, Pad(part.second, at.width));
  }
  return payload;
}
// The start of every request about a file: its database and its name.
inline String FileRequest(const String& Database, const String& File) {
  return Fields({{xbproto::file_request::Database, Database}, {xbproto::file_request::File, File}});
}

inline String D(long long N) { return IntToStr(static_cast<std::int64_t>(N)); }
// Upper-case hexadecimal, at least Digits of them; a negative 32-bit value
// gives its 8-digit two's complement.
inline String H(std::int32_t N, int Digits) { return IntToHex(static_cast<unsigned>(N), Digits); }
inline String H1(std::int32_t N) { return H(N, 1); }
inline String H4(std::int32_t N) { return H(N, 4); }
inline String H8(std::int32_t N) { return H(N, 8); }
inline String YN(bool B) { return B ? "Y" : "N"; }
// An Index or IndexTag request (At: which of the two).
inline String IndexRequest(const xbproto::IndexLayout& At, const String& FileName, const String& TagName,
                           const String& Expression, int Option, bool Descending, const String& Condition) {
  return Fields({{At.File, FileName}, {At.TagName, TagName}, {At.Expression, Expression}, {At.Option, D(Option)},
                 {At.Descending, YN(Descending)}, {At.Condition, Condition}});
}

// Reply conversions; a reply that does not convert raises EConvertError.
inline std::int32_t Dec(const String& Reply) { return StrToInt(Reply); }
inline std::int32_t TrimDec(const String& Reply) { return StrToInt(Trim(Reply)); }
inline std::int32_t Hex(std::string_view Reply) {
  std::uint32_t v = 0;
  if (!sys::ParseHex32(Reply, v)) throw EConvertError("'" + String(Reply) + "' is not a valid integer value");
  return static_cast<std::int32_t>(v);
}
inline std::int32_t TrimHex(const String& Reply) { return Hex(Trim(Reply)); }
// A reply read as text ends at its first zero byte.
inline std::string_view AsText(const String& Reply) {
  const std::string_view all(Reply);
  return all.substr(0, all.find('\0'));
}
inline bool YesAnswer(const String& Reply) { return AsText(Reply).substr(0, 255) == "Y"; }
// Numbers on the wire have "." as their decimal point whatever the user's
// locale: the server writes them so and reads them so.
inline double Float(const String& Reply) {
  const String t = Trim(Reply);
  double v = 0;
  const char* end = t.data() + t.size();
  const char* begin = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
  const auto r = std::from_chars(begin, end, v);
  if (t.empty() || r.ec != std::errc() || r.ptr != end)
    throw EConvertError("'" + Reply + "' is not a valid floating point value");
  return v;
}
inline String FloatText(double Value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, Value);
  return r.ec == std::errc() ? String(buf, r.ptr) : String("0");
}

}  // namespace xbconn

template <class T, class F>
T TXbConnection::Guard(const char* Name, T Zero, F&& Body) {
  return GuardReporting(Name, Name, Zero, std::forward<F>(Body));
}

template <class T, class F>
T TXbConnection::GuardReporting(const char* Name, const char* Message, T Zero, F&& Body) {
  try {
    return Body();
  } catch (const ELostExchange&) {
    return Zero;  // reported by the exchange
  } catch (...) {
    lastFailed_ = true;
    DoError(String("XbConnection.") + Name, Message);
    return Zero;
  }
}

template <class F>
void TXbConnection::GuardVoid(const char* Name, F&& Body) {
  Guard<int>(Name, 0, [&] {
    Body();
    return 0;
  });
}
