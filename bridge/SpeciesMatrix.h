#ifndef TORVA_SPECIES_MATRIX_H
#define TORVA_SPECIES_MATRIX_H

#include <algorithm>
#include <cstddef>
#include <vector>

// A row-major matrix between the all-species and the public-species order.
// The bridge's own callers use it with its size, so that no loop depends on
// a count the host might answer differently the next time.
template <class T>
class SpeciesMatrix {
public:
  SpeciesMatrix() = default;
  SpeciesMatrix(std::size_t p_nRows, std::size_t p_nColumns)
      : m_nRows(p_nRows), m_nColumns(p_nColumns), m_values(p_nRows * p_nColumns, T(0)) {}

  static SpeciesMatrix identity(std::size_t p_nSize) {
    SpeciesMatrix matrix(p_nSize, p_nSize);
    for (std::size_t i = 0; i < p_nSize; ++i) matrix.at(i, i) = T(1);
    return matrix;
  }

  std::size_t rows() const { return m_nRows; }
  std::size_t columns() const { return m_nColumns; }
  T& at(std::size_t p_nRow, std::size_t p_nColumn) { return m_values[p_nRow * m_nColumns + p_nColumn]; }
  const T& at(std::size_t p_nRow, std::size_t p_nColumn) const {
    return m_values[p_nRow * m_nColumns + p_nColumn];
  }

  // A new[] copy for the bridge's callers, who delete[] it.
  T* toNewArray() const {
    T* copy = new T[m_values.size() + (m_values.empty() ? 1 : 0)]();
    std::copy(m_values.begin(), m_values.end(), copy);
    return copy;
  }

private:
  std::size_t m_nRows = 0;
  std::size_t m_nColumns = 0;
  std::vector<T> m_values;
};

// The matrix builders behind the Mirvak methods of the same meaning, with
// their traces and failure handling.
namespace SpeciesMatrices {
// Mirvak::getInletSpeciesMatrix(port, bool): nAll x nPub.
SpeciesMatrix<float> inlet();
// Mirvak::getOutletSpeciesMatrix(): nPub x nAll, or the nPub identity.
SpeciesMatrix<int> outlet();
// Mirvak::getInletSpeciesMatrix(port): nAll x (nPub + 1), or the nPub identity.
SpeciesMatrix<float> composition(const char* p_szPort);
}  // namespace SpeciesMatrices

#endif
