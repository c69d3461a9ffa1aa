/*
 * Keeps a row-major table of doubles in a CORBA sequence, whose shape changes only together with
 * its values in assign. Every element access is checked against that shape before it indexes the
 * sequence.
 */
#include "PropertyTable2D.h"

#include <stdexcept>

using CAPEOPEN100::Common::Types::CapeArrayDouble;

// Starts empty with a 0 × 0 shape, so element throws until assign succeeds.
PropertyTable2D::PropertyTable2D() : m_adValues(new CapeArrayDouble()) {}

bool PropertyTable2D::assign(const CapeArrayDouble& p_adValues, CORBA::Long p_lRows,
                             CORBA::Long p_lColumns) {
  if (p_lRows < 0 || p_lColumns < 0) return false;
  // Widened, so that a large shape cannot wrap around to the length.
  const unsigned long long size =
      static_cast<unsigned long long>(p_lRows) * static_cast<unsigned long long>(p_lColumns);
  if (size != p_adValues.length()) return false;
  // Assigning to the _var releases the sequence held before. A failed assign keeps it.
  m_adValues = new CapeArrayDouble(p_adValues);
  m_lRows = p_lRows;
  m_lColumns = p_lColumns;
  return true;
}

CORBA::ULong PropertyTable2D::offset(CORBA::Long p_lRow, CORBA::Long p_lColumn) const {
  if (p_lRow < 0 || p_lRow >= m_lRows || p_lColumn < 0 || p_lColumn >= m_lColumns) {
    throw std::out_of_range("PropertyTable2D: position outside the table");
  }
  // Example: row 2, column 1 of a 4-column table gives 2 × 4 + 1 = 9.
  return static_cast<CORBA::ULong>(p_lRow) * static_cast<CORBA::ULong>(m_lColumns) +
         static_cast<CORBA::ULong>(p_lColumn);
}

double& PropertyTable2D::element(CORBA::Long p_lRow, CORBA::Long p_lColumn) {
  return m_adValues[offset(p_lRow, p_lColumn)];
}

double PropertyTable2D::element(CORBA::Long p_lRow, CORBA::Long p_lColumn) const {
  return m_adValues.in()[offset(p_lRow, p_lColumn)];
}
