#ifndef TORVA_PROPERTY_TABLE_2D_H
#define TORVA_PROPERTY_TABLE_2D_H

#include "CAPEOPEN100.hh"

// A table of doubles stored row by row: one temperature point per row,
// the temperature in column 0 and one component per further column.
class PropertyTable2D {
public:
  // Keeps a copy of the values; the caller makes rows * columns match.
  void assign(const CAPEOPEN100::Common::Types::CapeArrayDouble& p_adValues, CORBA::Long p_lRows,
              CORBA::Long p_lColumns);
  // values[row * columns + column]; no bounds check.
  double& element(CORBA::Long p_lRow, CORBA::Long p_lColumn);

private:
  CAPEOPEN100::Common::Types::CapeArrayDouble_var m_adValues;
  CORBA::Long m_lRows = 0;
  CORBA::Long m_lColumns = 0;
};

#endif
