/*
 * Registers a UTF-8 native code set that wraps omniORB's own and only changes how strings are
 * written. Before a string is written, each non-ASCII character is tested against the connection's
 * transmission code set by marshalling it into a scratch stream; characters that fail, and bytes
 * that form no UTF-8 character, are escaped, and the wrapped code set writes the result.
 * Characters and all reading pass straight to the wrapped code set.
 */
#include "CEscapingCodeSet.h"

#include <mutex>
#include <string>

#include "CCharacterEscape.h"

using omni::omniCodeSet;

CEscapingCodeSet::CEscapingCodeSet(omniCodeSet::NCS_C* p_pUtf8)
    : omniCodeSet::NCS_C(omniCodeSet::ID_UTF_8, "UTF-8", omniCodeSet::CS_Other), m_pUtf8(p_pUtf8) {}

void CEscapingCodeSet::install() {
  static std::once_flag s_once;
  std::call_once(s_once, [] {
    // With no UTF-8 code set to wrap, nothing is registered and omniORB's own stays in use.
    omniCodeSet::NCS_C* utf8 = omniCodeSet::getNCS_C(omniCodeSet::ID_UTF_8);
    if (utf8 == nullptr) return;
    // Never freed: omniORB's list of code sets holds it to the end.
    omniCodeSet::registerNCS_C(new CEscapingCodeSet(utf8));
  });
}

// A character above U+FFFF goes as a UTF-16 surrogate pair: U+1F600 gives offset 0xF600, so units
// 0xD83D and 0xDE00.
bool CEscapingCodeSet::takes(omniCodeSet::TCS_C* p_pTcs, std::uint32_t p_uCodePoint) {
  if (p_pTcs->id() == omniCodeSet::ID_UTF_8 || p_pTcs->id() == omniCodeSet::ID_UTF_16) return true;
  omniCodeSet::UniChar units[3] = {0, 0, 0};
  CORBA::ULong length = 1;
  if (p_uCodePoint <= 0xFFFF) {
    units[0] = static_cast<omniCodeSet::UniChar>(p_uCodePoint);
  } else {
    const std::uint32_t offset = p_uCodePoint - 0x10000;
    units[0] = static_cast<omniCodeSet::UniChar>(0xD800 + (offset >> 10));
    units[1] = static_cast<omniCodeSet::UniChar>(0xDC00 + (offset & 0x3FF));
    length = 2;
  }
  cdrMemoryStream scratch;
  try {
    p_pTcs->marshalString(scratch, 0, length, units);
    return true;
  } catch (const CORBA::SystemException&) {
    return false;
  }
}

void CEscapingCodeSet::marshalChar(cdrStream& p_stream, omniCodeSet::TCS_C* p_pTcs, CORBA::Char p_c) {
  m_pUtf8->marshalChar(p_stream, p_pTcs, p_c);
}

void CEscapingCodeSet::marshalString(cdrStream& p_stream, omniCodeSet::TCS_C* p_pTcs, CORBA::ULong p_ulBound,
                                     CORBA::ULong p_ulLength, const char* p_szText) {
  // Without a transmission code set omniORB's own code set raises what it should.
  if (p_pTcs != nullptr && p_szText != nullptr) {
    std::string escaped;
    if (CCharacterEscape::escape(
            p_szText, [p_pTcs](std::uint32_t p_uCodePoint) { return takes(p_pTcs, p_uCodePoint); }, escaped)) {
      // The caller's length describes the unescaped text, so it is not passed on with the escaped
      // copy.
      m_pUtf8->marshalString(p_stream, p_pTcs, p_ulBound, 0, escaped.c_str());
      return;
    }
  }
  // Reached for text that needs no escape, or when there is no transmission code set or no text.
  m_pUtf8->marshalString(p_stream, p_pTcs, p_ulBound, p_ulLength, p_szText);
}

CORBA::Char CEscapingCodeSet::unmarshalChar(cdrStream& p_stream, omniCodeSet::TCS_C* p_pTcs) {
  return m_pUtf8->unmarshalChar(p_stream, p_pTcs);
}

CORBA::ULong CEscapingCodeSet::unmarshalString(cdrStream& p_stream, omniCodeSet::TCS_C* p_pTcs,
                                               CORBA::ULong p_ulBound, char*& p_szText) {
  return m_pUtf8->unmarshalString(p_stream, p_pTcs, p_ulBound, p_szText);
}
