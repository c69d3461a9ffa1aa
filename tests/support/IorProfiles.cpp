/*
 * Decodes a stringified IOR by turning its hex digits back into octets in a CDR memory stream and
 * unmarshalling the IOR with omniORB's own routines, keeping only the IIOP profile bodies.
 */
#include "IorProfiles.h"

std::vector<IIOP::ProfileBody> IorProfiles::iiop(const std::string& p_stringIor) {
  std::vector<IIOP::ProfileBody> bodies;
  if (p_stringIor.compare(0, 4, "IOR:") != 0) return bodies;
  const std::string digits = p_stringIor.substr(4);
  cdrMemoryStream stream(static_cast<CORBA::ULong>(digits.size() / 2), 0);
  // Two hex digits make one octet; a trailing odd digit is ignored.
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    stream.marshalOctet(static_cast<CORBA::Octet>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  stream.rewindInputPtr();
  // The first octet is the byte-order flag, applied before any multi-byte field is read.
  stream.setByteSwapFlag(stream.unmarshalBoolean());
  IOP::IOR ior;
  ior.type_id = IOP::IOR::unmarshaltype_id(stream);
  ior.profiles <<= stream;
  for (CORBA::ULong p = 0; p < ior.profiles.length(); ++p) {
    // Profiles with other tags are skipped.
    if (ior.profiles[p].tag != IOP::TAG_INTERNET_IOP) continue;
    bodies.emplace_back();
    IIOP::unmarshalProfile(ior.profiles[p], bodies.back());
  }
  return bodies;
}
