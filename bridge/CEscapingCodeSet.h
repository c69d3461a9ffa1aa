#ifndef TORVA_C_ESCAPING_CODE_SET_H
#define TORVA_C_ESCAPING_CODE_SET_H

#include <cstdint>

#include <omniORB4/CORBA.h>

// The process's native char code set UTF-8 as the ORB sees it: omniORB's own
// UTF-8 code set, except that a string goes out in the transmission code set
// of the connection with the characters that code set cannot take, and the
// bytes that form no UTF-8 character, written as ASCII escapes
// (CCharacterEscape). Without it one letter of a folder name, or a stray
// byte in the solver's words, makes the ORB fail the whole call
// (DATA_CONVERSION): the logger that was to take the line is lost, or the
// reply. Reading is omniORB's own.
class CEscapingCodeSet : public omni::omniCodeSet::NCS_C {
public:
  // Wraps the given UTF-8 code set, which must outlive this one.
  explicit CEscapingCodeSet(omni::omniCodeSet::NCS_C* p_pUtf8);

  // Puts one in front of omniORB's own UTF-8 code set, once per process, so
  // that the name "UTF-8" and the UTF-8 id find it. Must run before the ORB
  // is initialised; the code set lives as long as the process.
  static void install();

  // Whether the transmission code set has the character: UTF-8 and UTF-16
  // have every one; any other is asked with the character itself, so that
  // it judges by its own table.
  static bool takes(omni::omniCodeSet::TCS_C* p_pTcs, std::uint32_t p_uCodePoint);

  void marshalChar(cdrStream& p_stream, omni::omniCodeSet::TCS_C* p_pTcs, CORBA::Char p_c) override;
  void marshalString(cdrStream& p_stream, omni::omniCodeSet::TCS_C* p_pTcs, CORBA::ULong p_ulBound,
                     CORBA::ULong p_ulLength, const char* p_szText) override;
  CORBA::Char unmarshalChar(cdrStream& p_stream, omni::omniCodeSet::TCS_C* p_pTcs) override;
  CORBA::ULong unmarshalString(cdrStream& p_stream, omni::omniCodeSet::TCS_C* p_pTcs, CORBA::ULong p_ulBound,
                               char*& p_szText) override;

private:
  omni::omniCodeSet::NCS_C* m_pUtf8;
};

#endif
