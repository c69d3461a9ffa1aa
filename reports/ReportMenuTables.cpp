/*
 * Holds the report property menu tables that ReportMenuReader walks. Each table is a flat array of
 * C strings in which a menu is a title, then its rows, then a closing "", and one more "" after
 * the last menu ends the table. Tables named with Mixture, VOF, Eulerian or Multiphase have three
 * texts per row (display name, phase, host variable) and must be read with MULTIPHASE width. The
 * others have two texts per row (display name, host variable) and must be read with SINGLE_PHASE
 * width. No row in these tables has an empty phase or host variable, so the reader's guard never
 * ends a menu here before its closing "".
 */
#include "ReportMenuTables.h"

// The host variables are the solver's own field names and the display names
// reach the process simulator inside stored report names: keep both exactly.
namespace ReportMenuTables {

// Its text appears in the Species rows, both inside display names such as "Mass fraction of ..."
// and inside host variables behind prefixes such as molef- and concentration-. In the first
// Species row of aszBaseReportMenu, the host variable is this text alone.
const char kSpeciesPlaceholder[] = "$$$$1";
// Its text is both the display name and the host variable of the single Custom Field Functions row
// of each of the four base tables. In the three multiphase base tables, that row's phase is
// "mixture".
const char kCustomFieldFunctionPlaceholder[] = "$$$$2";
// Its text appears only in three-text tables, as a row's phase and inside that row's display name,
// as in "Density of ...". Rows not tied to one phase carry the phase "mixture" instead.
const char kPhasePlaceholder[] = "$$$$3";

// Eight menus with 35 rows make 87 texts, read two per row. As a trace, nextMenu takes index 0,
// Pressure..., its five rows take indices 1 to 10, and the "" at 11 ends the menu, so the next
// nextMenu reads Species... at 12. After the closing "" of Custom Field Functions comes the
// table's own "", at which nextMenu returns false.
const char* const aszBaseReportMenu[] = {
    "Pressure...",
        "Static Pressure", "pressure",
        "Pressure Coefficient", "pressure-coefficient",
        "Dynamic Pressure", "dynamic-pressure",
        "Absolute Pressure", "absolute-pressure",
        "Total Pressure", "total-pressure",
        "",
    "Species...",
        "Mass fraction of $$$$1", "$$$$1",
        "Mole fraction of $$$$1", "molef-$$$$1",
        "Molar concentration of $$$$1", "concentration-$$$$1",
        "",
    "Velocity...",
        "Velocity Magnitude", "velocity-magnitude",
        "Relative Velocity Magnitude", "rel-velocity-magnitude",
        "Cell Reynolds Number", "cell-reynolds-number",
        "Vorticity Magnitude", "vorticity-mag",
        "Velocity Angle", "velocity-angle",
        "",
    "Residuals...",
        "Mass Imbalance", "mass-imbalance",
        "",
    "Temperature...",
        "Static Temperature", "temperature",
        "Total Temperature", "total-temperature",
        "Enthalpy", "enthalpy",
        "Relative Total Temperature", "rel-total-temperature",
        "Rothalpy", "rothalpy",
        "Wall Temperature (Inner Surface)", "wall-temp-in-surf",
        "Wall Temperature (Outer Surface)", "wall-temp-out-surf",
        "Total Enthalpy", "total-enthalpy",
        "Total Enthalpy Deviation", "total-enthalpy-deviation",
        "Entropy", "entropy",
        "Total Energy", "total-energy",
        "Internal Energy", "internal-energy",
        "",
    "Density...",
        "Density", "density",
        "Density All", "density-all",
        "",
    "Wall Fluxes...",
        "Skin Friction Coefficient", "skin-friction-coef",
        "Total Surface Heat Flux", "heat-flux",
        "Radiation Heat Flux", "rad-heat-flux",
        "Surface Heat Transfer Coefficient", "heat-transfer-coef",
        "Surface Nusselt Number", "nusselt-number",
        "Surface Stanton Number", "surface-stanton-number",
        "",
    "Custom Field Functions...",
        "$$$$2", "$$$$2",
        "",
    "",
};

// One Velocity... menu of nine rows makes 21 texts: axial, radial and tangential velocity, the
// three Cartesian components, and the three relative Cartesian components.
const char* const aszVelocity3DMenu[] = {
    "Velocity...",
        "Axial Velocity", "axial-velocity",
        "Radial Velocity", "radial-velocity",
        "Tangential Velocity", "tangential-velocity",
        "X-Velocity", "x-velocity",
        "Y-Velocity", "y-velocity",
        "Z-Velocity", "z-velocity",
        "Relative X-Velocity", "relative-x-velocity",
        "Relative Y-Velocity", "relative-y-velocity",
        "Relative Z-Velocity", "relative-z-velocity",
        "",
    "",
};

// Four rows make 11 texts: X and Y velocity, then their relative forms.
const char* const aszVelocity2DMenu[] = {
    "Velocity...",
        "X-Velocity", "x-velocity",
        "Y-Velocity", "y-velocity",
        "Relative X-Velocity", "relative-x-velocity",
        "Relative Y-Velocity", "relative-y-velocity",
        "",
    "",
};

// Four rows make 11 texts: axial and radial velocity, then their relative forms.
const char* const aszVelocityAxisymmetricMenu[] = {
    "Velocity...",
        "Axial Velocity", "axial-velocity",
        "Radial Velocity", "radial-velocity",
        "Relative Axial Velocity", "relative-axial-velocity",
        "Relative Radial Velocity", "relative-radial-velocity",
        "",
    "",
};

// The three Cartesian components without relative rows; nine texts.
const char* const aszVelocityComponents3D[] = {
    "Velocity...",
        "X-Velocity", "x-velocity",
        "Y-Velocity", "y-velocity",
        "Z-Velocity", "z-velocity",
        "",
    "",
};

// X and Y velocity only; seven texts.
const char* const aszVelocityComponents2D[] = {
    "Velocity...",
        "X-Velocity", "x-velocity",
        "Y-Velocity", "y-velocity",
        "",
    "",
};

// Axial and radial velocity only; seven texts.
const char* const aszVelocityComponentsAxisymmetric[] = {
    "Velocity...",
        "Axial Velocity", "axial-velocity",
        "Radial Velocity", "radial-velocity",
        "",
    "",
};

// Two rows, with host variables fmean and fvar, under the title PDF....
const char* const aszPDFMenu[] = {
    "PDF...",
        "Mean Mixture Fraction", "fmean",
        "Mixture Fraction Variance", "fvar",
        "",
    "",
};

// It has the same PDF... title as aszPDFMenu, with the secondary host variables fmean2 and fvar2.
const char* const aszSecondaryPDFMenu[] = {
    "PDF...",
        "Mean Secondary Mixture Fraction", "fmean2",
        "Secondary Mixture Fraction Variance", "fvar2",
        "",
    "",
};

// Three species rows, each carrying the species text in its display name and in its host variable
// behind the prefixes diffl-, diff- and enthalpy-.
const char* const aszNonPDFSpeciesMenu[] = {
    "Species...",
        "Lam Diff Coeff of $$$$1", "diffl-$$$$1",
        "Eff Diff Coeff of $$$$1", "diff-$$$$1",
        "Enthalpy of $$$$1", "enthalpy-$$$$1",
        "",
    "",
};

// One Turbulence... menu of seven rows, from turb-intensity to viscosity-eff.
const char* const aszKEpsilonMenu[] = {
    "Turbulence...",
        "Turbulent Intensity", "turb-intensity",
        "Turbulent Dissipation Rate", "turb-diss-rate",
        "Turbulent Kinetic Energy", "turb-kinetic-energy",
        "Turbulent Viscosity Ratio", "viscosity-ratio",
        "Laminar Viscosity", "viscosity-lam",
        "Turbulent Viscosity", "viscosity-turb",
        "Effective Viscosity", "viscosity-eff",
        "",
    "",
};

// The seven rows of aszKEpsilonMenu, in the same order, except the second, where Specific
// Dissipation Rate with specific-diss-rate replaces turb-diss-rate.
const char* const aszKOmegaMenu[] = {
    "Turbulence...",
        "Turbulent Intensity", "turb-intensity",
        "Specific Dissipation Rate", "specific-diss-rate",
        "Turbulent Kinetic Energy", "turb-kinetic-energy",
        "Turbulent Viscosity Ratio", "viscosity-ratio",
        "Laminar Viscosity", "viscosity-lam",
        "Turbulent Viscosity", "viscosity-turb",
        "Effective Viscosity", "viscosity-eff",
        "",
    "",
};

// Six Radiation... rows. The last, rad-heat-flux, is also the host variable of Radiation Heat Flux
// in the Wall Fluxes menu of aszBaseReportMenu.
const char* const aszDORadiationMenu[] = {
    "Radiation...",
        "Incident Radiation", "incident-radiation",
        "Absorption Coefficient", "absorption-coefficient",
        "Scattering Coefficient", "scattering-coefficient",
        "Refractive Index", "refractive-index",
        "Radiation Temperature", "radiation-temperature",
        "Radiation Heat Flux", "rad-heat-flux",
        "",
    "",
};

// The rows of aszDORadiationMenu without Refractive Index, giving five rows.
const char* const aszP1RadiationMenu[] = {
    "Radiation...",
        "Incident Radiation", "incident-radiation",
        "Absorption Coefficient", "absorption-coefficient",
        "Scattering Coefficient", "scattering-coefficient",
        "Radiation Temperature", "radiation-temperature",
        "Radiation Heat Flux", "rad-heat-flux",
        "",
    "",
};

// Three rows: absorption and scattering coefficients and rad-heat-flux.
const char* const aszRosselandRadiationMenu[] = {
    "Radiation...",
        "Absorption Coefficient", "absorption-coefficient",
        "Scattering Coefficient", "scattering-coefficient",
        "Radiation Heat Flux", "rad-heat-flux",
        "",
    "",
};

// Five Discrete Phase Model... rows, with momentum sources for X and Y only.
const char* const aszDPMMenu[] = {
    "Discrete Phase Model...",
        "Particle Concentration", "dpm-concentration",
        "DPM Mass Source", "dpm-mass-source",
        "DPM X-Momentum Source", "dpm-x-mom-source",
        "DPM Y-Momentum Source", "dpm-y-mom-source",
        "DPM Enthalpy Source", "dpm-total-enthalpy-source",
        "",
    "",
};

// Nine menus with 41 rows make 142 texts, read three per row. The row "Static Pressure",
// "mixture", "pressure" becomes a ReportMenuRow with that display, phase "mixture" and variable
// "pressure". Compared with aszBaseReportMenu, it adds a Phases... menu and an Enthalpy of species
// row, ties every Species row to a phase, and adds per-phase rows for velocity magnitude, relative
// velocity magnitude, enthalpy and density.
const char* const aszMixtureBaseReportMenu[] = {
    "Pressure...",
        "Static Pressure", "mixture", "pressure",
        "Pressure Coefficient", "mixture", "pressure-coefficient",
        "Dynamic Pressure", "mixture", "dynamic-pressure",
        "Absolute Pressure", "mixture", "absolute-pressure",
        "Total Pressure", "mixture", "total-pressure",
        "",
    "Species...",
        "Mass fraction of $$$$1 in $$$$3", "$$$$3", "$$$$1",
        "Mole fraction of $$$$1 in $$$$3", "$$$$3", "molef-$$$$1",
        "Molar concentration of $$$$1 in $$$$3", "$$$$3", "concentration-$$$$1",
        "Enthalpy of $$$$1 in $$$$3", "$$$$3", "enthalpy-$$$$1",
        "",
    "Velocity...",
        "Velocity Magnitude", "mixture", "velocity-magnitude",
        "Velocity Magnitude of $$$$3", "$$$$3", "velocity-magnitude",
        "Relative Velocity Magnitude", "mixture", "rel-velocity-magnitude",
        "Relative Velocity Magnitude of $$$$3", "$$$$3", "rel-velocity-magnitude",
        "Cell Reynolds Number", "mixture", "cell-reynolds-number",
        "Vorticity Magnitude", "mixture", "vorticity-mag",
        "Velocity Angle", "mixture", "velocity-angle",
        "",
    "Residuals...",
        "Mass Imbalance", "mixture", "mass-imbalance",
        "",
    "Phases...",
        "Volume Fraction of $$$$3", "$$$$3", "vof",
        "",
    "Temperature...",
        "Static Temperature", "mixture", "temperature",
        "Total Temperature", "mixture", "total-temperature",
        "Enthalpy", "mixture", "enthalpy",
        "Enthalpy of $$$$3", "$$$$3", "enthalpy",
        "Relative Total Temperature", "mixture", "rel-total-temperature",
        "Rothalpy", "mixture", "rothalpy",
        "Wall Temperature (Inner Surface)", "mixture", "wall-temp-in-surf",
        "Wall Temperature (Outer Surface)", "mixture", "wall-temp-out-surf",
        "Total Enthalpy", "mixture", "total-enthalpy",
        "Total Enthalpy Deviation", "mixture", "total-enthalpy-deviation",
        "Entropy", "mixture", "entropy",
        "Total Energy", "mixture", "total-energy",
        "Internal Energy", "mixture", "internal-energy",
        "",
    "Density...",
        "Density", "mixture", "density",
        "Density of $$$$3", "$$$$3", "density",
        "Density All", "mixture", "density-all",
        "",
    "Wall Fluxes...",
        "Skin Friction Coefficient", "mixture", "skin-friction-coef",
        "Total Surface Heat Flux", "mixture", "heat-flux",
        "Radiation Heat Flux", "mixture", "rad-heat-flux",
        "Surface Heat Transfer Coefficient", "mixture", "heat-transfer-coef",
        "Surface Nusselt Number", "mixture", "nusselt-number",
        "Surface Stanton Number", "mixture", "stanton-number",
        "",
    "Custom Field Functions...",
        "$$$$2", "mixture", "$$$$2",
        "",
    "",
};

// The same nine menus and rows as aszMixtureBaseReportMenu except Velocity..., which keeps only
// its five mixture rows, giving 39 rows in all.
const char* const aszVOFBaseReportMenu[] = {
    "Pressure...",
        "Static Pressure", "mixture", "pressure",
        "Pressure Coefficient", "mixture", "pressure-coefficient",
        "Dynamic Pressure", "mixture", "dynamic-pressure",
        "Absolute Pressure", "mixture", "absolute-pressure",
        "Total Pressure", "mixture", "total-pressure",
        "",
    "Species...",
        "Mass fraction of $$$$1 in $$$$3", "$$$$3", "$$$$1",
        "Mole fraction of $$$$1 in $$$$3", "$$$$3", "molef-$$$$1",
        "Molar concentration of $$$$1 in $$$$3", "$$$$3", "concentration-$$$$1",
        "Enthalpy of $$$$1 in $$$$3", "$$$$3", "enthalpy-$$$$1",
        "",
    "Velocity...",
        "Velocity Magnitude", "mixture", "velocity-magnitude",
        "Relative Velocity Magnitude", "mixture", "rel-velocity-magnitude",
        "Cell Reynolds Number", "mixture", "cell-reynolds-number",
        "Vorticity Magnitude", "mixture", "vorticity-mag",
        "Velocity Angle", "mixture", "velocity-angle",
        "",
    "Residuals...",
        "Mass Imbalance", "mixture", "mass-imbalance",
        "",
    "Phases...",
        "Volume Fraction of $$$$3", "$$$$3", "vof",
        "",
    "Temperature...",
        "Static Temperature", "mixture", "temperature",
        "Total Temperature", "mixture", "total-temperature",
        "Enthalpy", "mixture", "enthalpy",
        "Enthalpy of $$$$3", "$$$$3", "enthalpy",
        "Relative Total Temperature", "mixture", "rel-total-temperature",
        "Rothalpy", "mixture", "rothalpy",
        "Wall Temperature (Inner Surface)", "mixture", "wall-temp-in-surf",
        "Wall Temperature (Outer Surface)", "mixture", "wall-temp-out-surf",
        "Total Enthalpy", "mixture", "total-enthalpy",
        "Total Enthalpy Deviation", "mixture", "total-enthalpy-deviation",
        "Entropy", "mixture", "entropy",
        "Total Energy", "mixture", "total-energy",
        "Internal Energy", "mixture", "internal-energy",
        "",
    "Density...",
        "Density", "mixture", "density",
        "Density of $$$$3", "$$$$3", "density",
        "Density All", "mixture", "density-all",
        "",
    "Wall Fluxes...",
        "Skin Friction Coefficient", "mixture", "skin-friction-coef",
        "Total Surface Heat Flux", "mixture", "heat-flux",
        "Radiation Heat Flux", "mixture", "rad-heat-flux",
        "Surface Heat Transfer Coefficient", "mixture", "heat-transfer-coef",
        "Surface Nusselt Number", "mixture", "nusselt-number",
        "Surface Stanton Number", "mixture", "stanton-number",
        "",
    "Custom Field Functions...",
        "$$$$2", "mixture", "$$$$2",
        "",
    "",
};

// Nine menus with 23 rows. Only Pressure..., Residuals... and Custom Field Functions... carry
// "mixture"; the Velocity, Temperature, Density and Wall Fluxes rows are all per phase. wall-shear
// appears in no other table.
const char* const aszEulerianBaseReportMenu[] = {
    "Pressure...",
        "Static Pressure", "mixture", "pressure",
        "Pressure Coefficient", "mixture", "pressure-coefficient",
        "Dynamic Pressure", "mixture", "dynamic-pressure",
        "Absolute Pressure", "mixture", "absolute-pressure",
        "Total Pressure", "mixture", "total-pressure",
        "",
    "Species...",
        "Mass fraction of $$$$1 in $$$$3", "$$$$3", "$$$$1",
        "Mole fraction of $$$$1 in $$$$3", "$$$$3", "molef-$$$$1",
        "Molar concentration of $$$$1 in $$$$3", "$$$$3", "concentration-$$$$1",
        "Enthalpy of $$$$1 in $$$$3", "$$$$3", "enthalpy-$$$$1",
        "",
    "Velocity...",
        "Velocity Magnitude of $$$$3", "$$$$3", "velocity-magnitude",
        "Relative Velocity Magnitude of $$$$3", "$$$$3", "rel-velocity-magnitude",
        "",
    "Residuals...",
        "Mass Imbalance", "mixture", "mass-imbalance",
        "",
    "Phases...",
        "Volume Fraction of $$$$3", "$$$$3", "vof",
        "",
    "Temperature...",
        "Static Temperature of $$$$3", "$$$$3", "temperature",
        "Enthalpy of $$$$3", "$$$$3", "enthalpy",
        "Total Enthalpy of $$$$3", "$$$$3", "total-enthalpy",
        "Total Enthalpy Deviation of $$$$3", "$$$$3", "total-enthalpy-deviation",
        "Total Energy of $$$$3", "$$$$3", "total-energy",
        "Internal Energy of $$$$3", "$$$$3", "internal-energy",
        "",
    "Density...",
        "Density of $$$$3", "$$$$3", "density",
        "",
    "Wall Fluxes...",
        "Skin Friction Coefficient for $$$$3", "$$$$3", "skin-friction-coef",
        "Wall Shear for $$$$3", "$$$$3", "wall-shear",
        "",
    "Custom Field Functions...",
        "$$$$2", "mixture", "$$$$2",
        "",
    "",
};

// Fifteen rows: six mixture rows (axial, radial, tangential, X, Y, Z), then X, Y, Z per phase,
// then relative X, Y, Z for the mixture and then per phase.
const char* const aszMixtureVelocity3DMenu[] = {
    "Velocity...",
        "Axial Velocity", "mixture", "axial-velocity",
        "Radial Velocity", "mixture", "radial-velocity",
        "Tangential Velocity", "mixture", "tangential-velocity",
        "X-Velocity", "mixture", "x-velocity",
        "Y-Velocity", "mixture", "y-velocity",
        "Z-Velocity", "mixture", "z-velocity",
        "X-Velocity of $$$$3", "$$$$3", "x-velocity",
        "Y-Velocity of $$$$3", "$$$$3", "y-velocity",
        "Z-Velocity of $$$$3", "$$$$3", "z-velocity",
        "Relative X-Velocity", "mixture", "relative-x-velocity",
        "Relative Y-Velocity", "mixture", "relative-y-velocity",
        "Relative Z-Velocity", "mixture", "relative-z-velocity",
        "Relative X-Velocity of $$$$3", "$$$$3", "relative-x-velocity",
        "Relative Y-Velocity of $$$$3", "$$$$3", "relative-y-velocity",
        "Relative Z-Velocity of $$$$3", "$$$$3", "relative-z-velocity",
        "",
    "",
};

// Eight rows: X and Y for the mixture and per phase, then the relative forms in the same pattern.
const char* const aszMixtureVelocity2DMenu[] = {
    "Velocity...",
        "X-Velocity", "mixture", "x-velocity",
        "Y-Velocity", "mixture", "y-velocity",
        "X-Velocity of $$$$3", "$$$$3", "x-velocity",
        "Y-Velocity of $$$$3", "$$$$3", "y-velocity",
        "Relative X-Velocity", "mixture", "relative-x-velocity",
        "Relative Y-Velocity", "mixture", "relative-y-velocity",
        "Relative X-Velocity of $$$$3", "$$$$3", "relative-x-velocity",
        "Relative Y-Velocity of $$$$3", "$$$$3", "relative-y-velocity",
        "",
    "",
};

// Six rows: the four mixture rows of axial, radial and their relative forms, then relative axial
// and relative radial per phase, with no plain per-phase axial or radial row.
const char* const aszMixtureVelocityAxisymmetricMenu[] = {
    "Velocity...",
        "Axial Velocity", "mixture", "axial-velocity",
        "Radial Velocity", "mixture", "radial-velocity",
        "Relative Axial Velocity", "mixture", "relative-axial-velocity",
        "Relative Radial Velocity", "mixture", "relative-radial-velocity",
        "Relative Axial Velocity of $$$$3", "$$$$3", "relative-axial-velocity",
        "Relative Radial Velocity of $$$$3", "$$$$3", "relative-radial-velocity",
        "",
    "",
};

// Six rows: X, Y and Z for the mixture, then the same three per phase.
const char* const aszMixtureVelocityComponents3D[] = {
    "Velocity...",
        "X-Velocity", "mixture", "x-velocity",
        "Y-Velocity", "mixture", "y-velocity",
        "Z-Velocity", "mixture", "z-velocity",
        "X-Velocity of $$$$3", "$$$$3", "x-velocity",
        "Y-Velocity of $$$$3", "$$$$3", "y-velocity",
        "Z-Velocity of $$$$3", "$$$$3", "z-velocity",
        "",
    "",
};

// Four rows: X and Y for the mixture, then per phase.
const char* const aszMixtureVelocityComponents2D[] = {
    "Velocity...",
        "X-Velocity", "mixture", "x-velocity",
        "Y-Velocity", "mixture", "y-velocity",
        "X-Velocity of $$$$3", "$$$$3", "x-velocity",
        "Y-Velocity of $$$$3", "$$$$3", "y-velocity",
        "",
    "",
};

// Axial and radial velocity, both for the mixture only.
const char* const aszMixtureVelocityComponentsAxisymmetric[] = {
    "Velocity...",
        "Axial Velocity", "mixture", "axial-velocity",
        "Radial Velocity", "mixture", "radial-velocity",
        "",
    "",
};

// The nine rows of aszVelocity3DMenu in the same order, each with phase "mixture".
const char* const aszVOFVelocity3DMenu[] = {
    "Velocity...",
        "Axial Velocity", "mixture", "axial-velocity",
        "Radial Velocity", "mixture", "radial-velocity",
        "Tangential Velocity", "mixture", "tangential-velocity",
        "X-Velocity", "mixture", "x-velocity",
        "Y-Velocity", "mixture", "y-velocity",
        "Z-Velocity", "mixture", "z-velocity",
        "Relative X-Velocity", "mixture", "relative-x-velocity",
        "Relative Y-Velocity", "mixture", "relative-y-velocity",
        "Relative Z-Velocity", "mixture", "relative-z-velocity",
        "",
    "",
};

// The four rows of aszVelocity2DMenu, each with phase "mixture".
const char* const aszVOFVelocity2DMenu[] = {
    "Velocity...",
        "X-Velocity", "mixture", "x-velocity",
        "Y-Velocity", "mixture", "y-velocity",
        "Relative X-Velocity", "mixture", "relative-x-velocity",
        "Relative Y-Velocity", "mixture", "relative-y-velocity",
        "",
    "",
};

// The four rows of aszVelocityAxisymmetricMenu, each with phase "mixture".
const char* const aszVOFVelocityAxisymmetricMenu[] = {
    "Velocity...",
        "Axial Velocity", "mixture", "axial-velocity",
        "Radial Velocity", "mixture", "radial-velocity",
        "Relative Axial Velocity", "mixture", "relative-axial-velocity",
        "Relative Radial Velocity", "mixture", "relative-radial-velocity",
        "",
    "",
};

// X, Y and Z velocity, all for the mixture.
const char* const aszVOFVelocityComponents3D[] = {
    "Velocity...",
        "X-Velocity", "mixture", "x-velocity",
        "Y-Velocity", "mixture", "y-velocity",
        "Z-Velocity", "mixture", "z-velocity",
        "",
    "",
};

// X and Y velocity, both for the mixture.
const char* const aszVOFVelocityComponents2D[] = {
    "Velocity...",
        "X-Velocity", "mixture", "x-velocity",
        "Y-Velocity", "mixture", "y-velocity",
        "",
    "",
};

// Axial and radial velocity, both for the mixture.
const char* const aszVOFVelocityComponentsAxisymmetric[] = {
    "Velocity...",
        "Axial Velocity", "mixture", "axial-velocity",
        "Radial Velocity", "mixture", "radial-velocity",
        "",
    "",
};

// The nine components of aszVelocity3DMenu, every one per phase, with display names ending in "of"
// and the phase text.
const char* const aszEulerianVelocity3DMenu[] = {
    "Velocity...",
        "Axial Velocity of $$$$3", "$$$$3", "axial-velocity",
        "Radial Velocity of $$$$3", "$$$$3", "radial-velocity",
        "Tangential Velocity of $$$$3", "$$$$3", "tangential-velocity",
        "X-Velocity of $$$$3", "$$$$3", "x-velocity",
        "Y-Velocity of $$$$3", "$$$$3", "y-velocity",
        "Z-Velocity of $$$$3", "$$$$3", "z-velocity",
        "Relative X-Velocity of $$$$3", "$$$$3", "relative-x-velocity",
        "Relative Y-Velocity of $$$$3", "$$$$3", "relative-y-velocity",
        "Relative Z-Velocity of $$$$3", "$$$$3", "relative-z-velocity",
        "",
    "",
};

// Four rows, all per phase: X and Y velocity, then their relative forms.
const char* const aszEulerianVelocity2DMenu[] = {
    "Velocity...",
        "X-Velocity of $$$$3", "$$$$3", "x-velocity",
        "Y-Velocity of $$$$3", "$$$$3", "y-velocity",
        "Relative X-Velocity of $$$$3", "$$$$3", "relative-x-velocity",
        "Relative Y-Velocity of $$$$3", "$$$$3", "relative-y-velocity",
        "",
    "",
};

// Six rows, every one per phase.
const char* const aszEulerianVelocityAxisymmetricMenu[] = {
    "Velocity...",
        "Axial Velocity of $$$$3", "$$$$3", "axial-velocity",
        "Radial Velocity of $$$$3", "$$$$3", "radial-velocity",
        "X-Velocity of $$$$3", "$$$$3", "axial-velocity",
        "Y-Velocity of $$$$3", "$$$$3", "radial-velocity",
        "Relative Axial Velocity of $$$$3", "$$$$3", "relative-axial-velocity",
        "Relative Radial Velocity of $$$$3", "$$$$3", "relative-radial-velocity",
        "",
    "",
};

// X, Y and Z velocity, all per phase.
const char* const aszEulerianVelocityComponents3D[] = {
    "Velocity...",
        "X-Velocity of $$$$3", "$$$$3", "x-velocity",
        "Y-Velocity of $$$$3", "$$$$3", "y-velocity",
        "Z-Velocity of $$$$3", "$$$$3", "z-velocity",
        "",
    "",
};

// X and Y velocity, both per phase.
const char* const aszEulerianVelocityComponents2D[] = {
    "Velocity...",
        "X-Velocity of $$$$3", "$$$$3", "x-velocity",
        "Y-Velocity of $$$$3", "$$$$3", "y-velocity",
        "",
    "",
};

// Axial and radial velocity, both per phase.
const char* const aszEulerianVelocityComponentsAxisymmetric[] = {
    "Velocity...",
        "Axial Velocity of $$$$3", "$$$$3", "axial-velocity",
        "Radial Velocity of $$$$3", "$$$$3", "radial-velocity",
        "",
    "",
};

// The seven rows of aszKEpsilonMenu in the same order, each with phase "mixture".
const char* const aszMixtureKEpsilonMenu[] = {
    "Turbulence...",
        "Turbulent Intensity", "mixture", "turb-intensity",
        "Turbulent Dissipation Rate", "mixture", "turb-diss-rate",
        "Turbulent Kinetic Energy", "mixture", "turb-kinetic-energy",
        "Turbulent Viscosity Ratio", "mixture", "viscosity-ratio",
        "Laminar Viscosity", "mixture", "viscosity-lam",
        "Turbulent Viscosity", "mixture", "viscosity-turb",
        "Effective Viscosity", "mixture", "viscosity-eff",
        "",
    "",
};

// Six mixture rows: those of aszMixtureKEpsilonMenu without Laminar Viscosity.
const char* const aszEulerianKEpsilonMenu[] = {
    "Turbulence...",
        "Turbulent Intensity", "mixture", "turb-intensity",
        "Turbulent Dissipation Rate", "mixture", "turb-diss-rate",
        "Turbulent Kinetic Energy", "mixture", "turb-kinetic-energy",
        "Turbulent Viscosity Ratio", "mixture", "viscosity-ratio",
        "Turbulent Viscosity", "mixture", "viscosity-turb",
        "Effective Viscosity", "mixture", "viscosity-eff",
        "",
    "",
};

// The seven rows of aszKOmegaMenu, each with phase "mixture".
const char* const aszMultiphaseKOmegaMenu[] = {
    "Turbulence...",
        "Turbulent Intensity", "mixture", "turb-intensity",
        "Specific Dissipation Rate", "mixture", "specific-diss-rate",
        "Turbulent Kinetic Energy", "mixture", "turb-kinetic-energy",
        "Turbulent Viscosity Ratio", "mixture", "viscosity-ratio",
        "Laminar Viscosity", "mixture", "viscosity-lam",
        "Turbulent Viscosity", "mixture", "viscosity-turb",
        "Effective Viscosity", "mixture", "viscosity-eff",
        "",
    "",
};

// The six rows of aszDORadiationMenu, each with phase "mixture".
const char* const aszMultiphaseDORadiationMenu[] = {
    "Radiation...",
        "Incident Radiation", "mixture", "incident-radiation",
        "Absorption Coefficient", "mixture", "absorption-coefficient",
        "Scattering Coefficient", "mixture", "scattering-coefficient",
        "Refractive Index", "mixture", "refractive-index",
        "Radiation Temperature", "mixture", "radiation-temperature",
        "Radiation Heat Flux", "mixture", "rad-heat-flux",
        "",
    "",
};

// The five rows of aszP1RadiationMenu, each with phase "mixture".
const char* const aszMultiphaseP1RadiationMenu[] = {
    "Radiation...",
        "Incident Radiation", "mixture", "incident-radiation",
        "Absorption Coefficient", "mixture", "absorption-coefficient",
        "Scattering Coefficient", "mixture", "scattering-coefficient",
        "Radiation Temperature", "mixture", "radiation-temperature",
        "Radiation Heat Flux", "mixture", "rad-heat-flux",
        "",
    "",
};

// The three rows of aszRosselandRadiationMenu, each with phase "mixture".
const char* const aszMultiphaseRosselandRadiationMenu[] = {
    "Radiation...",
        "Absorption Coefficient", "mixture", "absorption-coefficient",
        "Scattering Coefficient", "mixture", "scattering-coefficient",
        "Radiation Heat Flux", "mixture", "rad-heat-flux",
        "",
    "",
};

// The five rows of aszDPMMenu, each with phase "mixture".
const char* const aszMultiphaseDPMMenu[] = {
    "Discrete Phase Model...",
        "Particle Concentration", "mixture", "dpm-concentration",
        "DPM Mass Source", "mixture", "dpm-mass-source",
        "DPM X-Momentum Source", "mixture", "dpm-x-mom-source",
        "DPM Y-Momentum Source", "mixture", "dpm-y-mom-source",
        "DPM Enthalpy Source", "mixture", "dpm-total-enthalpy-source",
        "",
    "",
};

}  // namespace ReportMenuTables
