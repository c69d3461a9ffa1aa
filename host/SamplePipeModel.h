#ifndef TORVA_HOST_SAMPLE_PIPE_MODEL_H
#define TORVA_HOST_SAMPLE_PIPE_MODEL_H

#include <array>
#include <map>
#include <string>
#include <vector>

#include "CaseModel.h"

class JpegPicture;
class SamplePipeField;

// The sample case: water through a heated pipe, one inlet and one outlet.
// Its outputs follow the inputs through a plain energy balance (wall heat
// transfer from a turbulent-flow correlation) and pressure balance (wall
// friction), with the viscosity of water at the inlet temperature; each
// iteration moves the outputs towards that balance and lowers the
// residuals. Hard copies draw the residual history, the pressure and
// temperature fields and the mesh.
//
// Data exports write the field of SamplePipeField.
//
// As a CAPE-OPEN unit's case it has the mass-flow inlet "inlet" and the
// outlet "outlet" of one species: it takes the inlet's mass flow (which
// sets the velocity) and temperature, solves on "(co-calculate)" until its
// residuals fall below 1e-4, answers the outlet's gauge pressure,
// temperature and mass flow and the inlet's gauge pressure (relative to the
// operating pressure of 101325 Pa), the convergence status, and the values
// of its inputs and outputs as case parameters.
class SamplePipeModel : public CaseModel {
public:
  SamplePipeModel();
  bool answerMenu(const std::string& p_stringText, std::string& p_stringOutput) override;
  bool answerCommand(const std::string& p_stringCommand, std::string& p_stringAnswer) override;

private:
  enum Display { NOTHING, RESIDUALS, MESH, CONTOURS, VECTORS };

  struct Balance {
    double outletTemperature;
    double pressureDrop;
    double heatTransferRate;
  };

  Balance balance() const;
  std::string iterate(int p_nCount);
  bool converged(double p_dTolerance) const;
  double massFlow() const;
  bool setInput(const std::string& p_stringName, double p_dValue);
  void disturb();
  bool readCase(const std::string& p_stringPath, bool p_bData);
  bool writeCase(const std::string& p_stringPath, bool p_bData) const;
  double value(const std::string& p_stringName, bool& p_bKnown) const;
  std::string boundaryConditions() const;

  bool hardCopy(const std::string& p_stringPath) const;
  void drawResiduals(JpegPicture& p_picture) const;
  void drawField(JpegPicture& p_picture, bool p_bVectors) const;
  void drawMesh(JpegPicture& p_picture) const;
  // Where a point of the pipe's section (s along the axis, r across, both
  // in 0..1 and -1..1) lands in the picture of the current view.
  void project(double p_dS, double p_dR, int& p_nX, int& p_nY) const;
  // The displayed variable at a point of the section.
  double fieldAt(double p_dS, double p_dR) const;
  // The flow field of the current state.
  SamplePipeField field() const;
  // The value range of the displayed variable.
  void range(double& p_dLow, double& p_dHigh) const;

  std::map<std::string, double> m_inputs;
  Balance m_current;
  std::array<double, 3> m_residuals;
  std::vector<std::array<double, 3>> m_history;
  int m_nIterations;
  Display m_eDisplay;
  std::string m_stringVariable;
  std::string m_stringView;
};

#endif
