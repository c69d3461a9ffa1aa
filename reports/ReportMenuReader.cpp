/*
 * nextMenu and nextRow both take texts through next(), so titles and rows advance one shared index
 * into the table.
 */
#include "ReportMenuReader.h"

ReportMenuReader::ReportMenuReader(const char* const p_aszTable[], RowWidth p_eRowWidth)
    : m_aszTable(p_aszTable), m_eRowWidth(p_eRowWidth) {}

bool ReportMenuReader::nextMenu() {
  if (m_bEnded) return false;
  // Rows left unread in the current menu are skipped.
  ReportMenuRow row;
  while (m_bInMenu && nextRow(row)) {
  }
  m_eGuard = GUARD_NONE;
  m_szTitle = next();
  // After this, title() returns null and every later call returns false without reading.
  if (m_szTitle[0] == '\0') {
    m_bEnded = true;
    m_szTitle = nullptr;
    return false;
  }
  m_bInMenu = true;
  return true;
}

bool ReportMenuReader::nextRow(ReportMenuRow& p_row) {
  if (!m_bInMenu) return false;
  const char* display = next();
  if (display[0] == '\0') {
    m_bInMenu = false;
    return false;
  }
  // MULTIPHASE rows take three texts (display, phase, variable); SINGLE_PHASE rows take two and
  // leave the phase null.
  const char* phase = m_eRowWidth == MULTIPHASE ? next() : nullptr;
  const char* variable = next();
  if (variable[0] == '\0' || (phase && phase[0] == '\0')) {
    // When both are empty, the empty variable is the one reported.
    m_eGuard = variable[0] == '\0' ? GUARD_EMPTY_VARIABLE : GUARD_EMPTY_PHASE;
    m_bInMenu = false;
    return false;
  }
  p_row.m_szDisplay = display;
  p_row.m_szPhase = phase;
  p_row.m_szVariable = variable;
  return true;
}
