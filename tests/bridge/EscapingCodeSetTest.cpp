// What a string becomes on the wire in a peer's transmission code set: the
// escaping native code set writes it into omniORB's own streams through
// omniORB's own code sets, and the bytes are read back as the peer gets them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <omniORB4/CORBA.h>
#include <omniORB4/linkHacks.h>

#include "CAPEOPEN100.hh"
#include "CAsciiErrorTexts.h"
#include "CEscapingCodeSet.h"

// The extra code sets register themselves once the library is linked in.
OMNI_FORCE_LINK(omniCodeSets);

namespace {

using omni::omniCodeSet;

const GIOP::Version kGiop12 = {1, 2};

// The bytes of the string as they travel, without the terminating zero.
std::string onTheWire(omniCodeSet::NCS_C& p_ncs, omniCodeSet::TCS_C* p_pTcs, const std::string& p_stringText) {
  cdrMemoryStream stream;
  p_ncs.marshalString(stream, p_pTcs, 0, 0, p_stringText.c_str());
  CORBA::ULong length;
  length <<= stream;
  std::string bytes(length, '\0');
  stream.get_octet_array(reinterpret_cast<CORBA::Octet*>(&bytes[0]), length);
  EXPECT_EQ('\0', bytes.back());
  bytes.pop_back();
  return bytes;
}

class EscapingCodeSet : public ::testing::Test {
protected:
  // omniORB's own UTF-8 code set, or an escaping one where the process
  // installed it: the escapes are ASCII, which a second one leaves alone.
  static omniCodeSet::NCS_C* omniUtf8() { return omniCodeSet::getNCS_C(omniCodeSet::ID_UTF_8); }
  omniCodeSet::TCS_C* latin1() const { return omniCodeSet::getTCS_C(omniCodeSet::ID_8859_1, kGiop12); }
  omniCodeSet::TCS_C* utf8() const { return omniCodeSet::getTCS_C(omniCodeSet::ID_UTF_8, kGiop12); }

  CEscapingCodeSet m_escaping{omniUtf8()};
};

TEST_F(EscapingCodeSet, WritesWhatTheTransmissionCodeSetCannotTakeAndWhatIsNoUtf8AsAsciiEscapes) {
  struct Case {
    const char* what;
    std::string text;
    std::string latin1;  // the bytes an ISO-8859-1 peer gets
    std::string utf8;    // the bytes a UTF-8 peer gets
  };
  const std::string lodz = "\xc5\x81\xc3\xb3" "d\xc5\xba";  // Łódź
  const std::vector<Case> cases = {
      {"ASCII, backslashes and all", "C:\\cases\\x41 pipe", "C:\\cases\\x41 pipe", "C:\\cases\\x41 pipe"},
      {"the empty text", "", "", ""},
      {"Latin-1 letters stay for a Latin-1 peer", "K\xc3\xb6ln", "K\xf6ln", "K\xc3\xb6ln"},
      {"a letter outside Latin-1", "Modelle-" + lodz, "Modelle-\\u0141\xf3" "d\\u017a", "Modelle-" + lodz},
      {"a character beyond the Basic Multilingual Plane", "a\xf0\x9f\x98\x80z", "a\\U0001f600z",
       "a\xf0\x9f\x98\x80z"},
      {"the highest code point", "\xf4\x8f\xbf\xbf", "\\U0010ffff", "\xf4\x8f\xbf\xbf"},
      {"a stray byte", "Modelle-\xff", "Modelle-\\xff", "Modelle-\\xff"},
      {"a continuation byte alone", "a\x80z", "a\\x80z", "a\\x80z"},
      {"a character cut short at the end", "ab\xc5", "ab\\xc5", "ab\\xc5"},
      {"a three-byte character cut short", "ab\xe2\x82", "ab\\xe2\\x82", "ab\\xe2\\x82"},
      {"a lead followed by ASCII", "\xc3z", "\\xc3z", "\\xc3z"},
      {"overlong forms", "\xc0\xaf \xe0\x80\xaf \xf0\x80\x80\xaf",
       "\\xc0\\xaf \\xe0\\x80\\xaf \\xf0\\x80\\x80\\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf \\xf0\\x80\\x80\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\\xf4\\x90\\x80\\x80"},
      {"a stray byte between good characters", lodz + "\xfe" + lodz,
       "\\u0141\xf3" "d\\u017a\\xfe\\u0141\xf3" "d\\u017a", lodz + "\\xfe" + lodz},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.latin1, onTheWire(m_escaping, latin1(), c.text));
    EXPECT_EQ(c.utf8, onTheWire(m_escaping, utf8(), c.text));
  }
}

// Each code set judges by its own table, an 8-bit one or not: what one
// lacks and another has goes escaped to the first and as it is to the other.
TEST_F(EscapingCodeSet, EachCodeSetOmniOrbKnowsJudgesByItsOwnTable) {
  struct Case {
    const char* codeSet;
    GIOP::Version version;
    std::string text;
    std::string wire;
  };
  const std::string lodz = "\xc5\x81\xc3\xb3" "d\xc5\xba";  // Łódź
  const std::string espana = "Espa\xc3\xb1" "a";             // España
  const std::string pipe = "\xe7\xae\xa1\xe9\x81\x93";        // 管道
  const std::vector<Case> cases = {
      // GIOP 1.0 knows ISO-8859-1 alone: a peer of that version gets it.
      {"ISO-8859-1", {1, 0}, lodz + espana, "\\u0141\xf3" "d\\u017aEspa\xf1" "a"},
      {"ISO-8859-2", {1, 2}, lodz + espana, "\xa3\xf3" "d\xbc" "Espa\\u00f1a"},
      {"windows-1250", {1, 2}, lodz + espana, "\xa3\xf3" "d\x9f" "Espa\\u00f1a"},
      {"GBK", {1, 2}, pipe + "\xf0\x9f\x98\x80", "\xb9\xdc\xb5\xc0\\U0001f600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeSet);
    omniCodeSet::TCS_C* tcs = omniCodeSet::getTCS_C(c.codeSet, c.version);
    ASSERT_NE(nullptr, tcs);
    EXPECT_EQ(c.wire, onTheWire(m_escaping, tcs, c.text));
  }
}

TEST_F(EscapingCodeSet, ReadsAndWritesCharactersAsOmniOrbDoes) {
  cdrMemoryStream stream;
  stream.TCS_C(latin1());
  m_escaping.marshalChar(stream, latin1(), 'x');
  m_escaping.marshalString(stream, latin1(), 0, 0, "K\xc3\xb6ln");
  stream.rewindInputPtr();
  EXPECT_EQ('x', m_escaping.unmarshalChar(stream, latin1()));
  char* text = nullptr;
  EXPECT_EQ(5u, m_escaping.unmarshalString(stream, latin1(), 0, text));
  CORBA::String_var owned(text);
  EXPECT_STREQ("K\xc3\xb6ln", owned.in());
}

// A CAPE-OPEN error's texts are written in ASCII whatever the client; its
// other members, and any other exception, stay.
TEST(AsciiErrorTexts, WritesEveryTextOfACapeOpenErrorInAscii) {
  using namespace CAPEOPEN100::Common::Error;
  const char* lodz = "\xc5\x81\xc3\xb3" "d\xc5\xba\xff";
  const char* ascii = "\\u0141\\u00f3d\\u017a\\xff";
  ECapeBadInvOrder order(12, lodz, lodz, "ICapeUnit", lodz, lodz, lodz);
  CAsciiErrorTexts::rewrite(order);
  EXPECT_EQ(12, order.code);
  for (const char* text : {order.description.in(), order.scope.in(), order.operation.in(), order.moreInfo.in(),
                           order.requestedOperation.in()}) {
    EXPECT_STREQ(ascii, text);
  }
  EXPECT_STREQ("ICapeUnit", order.interfaceName.in());

  ECapeOutOfResources resources(1, lodz, "", "", "", "", 1.0, 2.0, 3.0, lodz);
  CAsciiErrorTexts::rewrite(resources);
  EXPECT_STREQ(ascii, resources.description.in());
  EXPECT_STREQ(ascii, resources.type.in());
  EXPECT_EQ(3.0, resources.value);

  ECapeBadCOParameter parameter(1, "", "", "", "", "", lodz, CORBA::Object::_nil());
  CAsciiErrorTexts::rewrite(parameter);
  EXPECT_STREQ(ascii, parameter.parameterName.in());

  CORBA::DATA_CONVERSION system(5, CORBA::COMPLETED_NO);
  CAsciiErrorTexts::rewrite(system);
  EXPECT_EQ(5u, system.minor());
}

}  // namespace
