#ifndef TORVA_PROPERTY_TABLE_2D_H
#define TORVA_PROPERTY_TABLE_2D_H

#include "CAPEOPEN100.hh"

// A table of doubles stored row by row: one temperature point per row,
// the temperature in column 0 and one component per further column.
// Element (r, k) is values[r * columns + k].
class PropertyTable2D {
public:
  PropertyTable2D();

  // Keeps a copy of the values. False, and the table as it was, when a
  // count is negative or rows * columns is not the number of values: the
  // shape always describes exactly the values held.
  bool assign(const CAPEOPEN100::Common::Types::CapeArrayDouble& p_adValues, CORBA::Long p_lRows,
              CORBA::Long p_lColumns);
  // values[row * columns + column]; raises std::out_of_range for a
  // position outside the table.
  double& element(CORBA::Long p_lRow, CORBA::Long p_lColumn);
  double element(CORBA::Long p_lRow, CORBA::Long p_lColumn) const;

  CORBA::Long rows() const { return m_lRows; }
  CORBA::Long columns() const { return m_lColumns; }

private:
  CORBA::ULong offset(CORBA::Long p_lRow, CORBA::Long p_lColumn) const;

  CAPEOPEN100::Common::Types::CapeArrayDouble_var m_adValues;
  CORBA::Long m_lRows = 0;
  CORBA::Long m_lColumns = 0;
};

#endif
