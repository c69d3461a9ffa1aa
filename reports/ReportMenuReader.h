#ifndef TORVA_REPORT_MENU_READER_H
#define TORVA_REPORT_MENU_READER_H

// One row of a report property menu. The phase is null in a single-phase
// table.
struct ReportMenuRow {
  const char* m_szDisplay = nullptr;
  const char* m_szPhase = nullptr;
  const char* m_szVariable = nullptr;
};

// Walks a report property menu table (see ReportMenuTables.h) with one
// running index, menu by menu and row by row. The caller names the row width
// of the table; a table must only ever be read with its own width.
class ReportMenuReader {
public:
  enum RowWidth { SINGLE_PHASE = 2, MULTIPHASE = 3 };
  // Why the last nextRow() ended its menu early.
  enum Guard { GUARD_NONE, GUARD_EMPTY_VARIABLE, GUARD_EMPTY_PHASE };

  ReportMenuReader(const char* const p_aszTable[], RowWidth p_eRowWidth);

  // Moves to the next menu; false once the table has ended.
  bool nextMenu();
  const char* title() const { return m_szTitle; }

  // Reads the next row of the current menu; false at the end of the menu,
  // either at its closing "" or at a row with an empty host variable or phase
  // (guard() tells which), after which the next text is read as a title.
  bool nextRow(ReportMenuRow& p_row);
  Guard guard() const { return m_eGuard; }

private:
  const char* next() { return m_aszTable[m_iIndex++]; }

  const char* const* m_aszTable;
  RowWidth m_eRowWidth;
  int m_iIndex = 0;
  const char* m_szTitle = nullptr;
  bool m_bInMenu = false;
  bool m_bEnded = false;
  Guard m_eGuard = GUARD_NONE;
};

#endif
