// The property table keeps its shape in step with its values.
#include <gtest/gtest.h>

#include <stdexcept>

#include "PropertyTable2D.h"

using CAPEOPEN100::Common::Types::CapeArrayDouble;

namespace {

CapeArrayDouble values(CORBA::ULong p_nCount) {
  CapeArrayDouble array;
  array.length(p_nCount);
  for (CORBA::ULong i = 0; i < p_nCount; ++i) array[i] = i;
  return array;
}

TEST(PropertyTable2DTest, ElementsGoRowByRow) {
  PropertyTable2D table;
  CapeArrayDouble six = values(6);
  ASSERT_TRUE(table.assign(six, 2, 3));
  six[0] = 99;  // the table holds a copy
  EXPECT_EQ(0.0, table.element(0, 0));
  EXPECT_EQ(2.0, table.element(0, 2));
  EXPECT_EQ(3.0, table.element(1, 0));
  table.element(1, 2) = -1;
  EXPECT_EQ(-1.0, table.element(1, 2));
}

TEST(PropertyTable2DTest, RefusesAShapeThatDoesNotMatchAndKeepsTheOldTable) {
  PropertyTable2D table;
  ASSERT_TRUE(table.assign(values(4), 2, 2));
  struct Case {
    CORBA::ULong length;
    CORBA::Long rows;
    CORBA::Long columns;
  };
  // Fewer values than rows x columns, more, negative counts, and a shape
  // whose 32-bit product would wrap around to the length.
  for (const Case& c :
       {Case{5, 2, 3}, Case{7, 2, 3}, Case{0, -1, 0}, Case{2, -1, -2}, Case{0, 65536, 65536}}) {
    SCOPED_TRACE(c.length);
    EXPECT_FALSE(table.assign(values(c.length), c.rows, c.columns));
    EXPECT_EQ(2, table.rows());
    EXPECT_EQ(2, table.columns());
    EXPECT_EQ(3.0, table.element(1, 1));
  }
}

TEST(PropertyTable2DTest, PositionsOutsideTheTableAreRefused) {
  PropertyTable2D table;
  EXPECT_THROW(table.element(0, 0), std::out_of_range);
  ASSERT_TRUE(table.assign(values(6), 3, 2));
  const PropertyTable2D& shown = table;
  EXPECT_THROW(table.element(3, 0), std::out_of_range);
  EXPECT_THROW(table.element(0, 2), std::out_of_range);
  EXPECT_THROW(shown.element(-1, 0), std::out_of_range);
  EXPECT_THROW(shown.element(0, -1), std::out_of_range);
  EXPECT_EQ(5.0, shown.element(2, 1));
}

}  // namespace
