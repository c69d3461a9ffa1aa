#ifndef TORVA_REPORT_MENU_TABLES_H
#define TORVA_REPORT_MENU_TABLES_H

// The report property menus: for every kind of case and every physical model,
// the solver fields a report can show. A table is a flat run of texts read in
// sequence: a menu title ("..."), its rows, "" to close the menu; a further ""
// in place of a title ends the table. Single-phase rows are two texts
// (display name, host variable), multiphase rows three (display name, phase,
// host variable). Placeholders: "$$$$1" a species, "$$$$2" a custom field
// function, "$$$$3" a phase.
namespace ReportMenuTables {

extern const char kSpeciesPlaceholder[];
extern const char kCustomFieldFunctionPlaceholder[];
extern const char kPhasePlaceholder[];

// Single-phase tables (rows of two texts).
extern const char* const aszBaseReportMenu[];
extern const char* const aszVelocity3DMenu[];
extern const char* const aszVelocity2DMenu[];
extern const char* const aszVelocityAxisymmetricMenu[];
extern const char* const aszVelocityComponents3D[];
extern const char* const aszVelocityComponents2D[];
extern const char* const aszVelocityComponentsAxisymmetric[];
extern const char* const aszPDFMenu[];
extern const char* const aszSecondaryPDFMenu[];
extern const char* const aszNonPDFSpeciesMenu[];
extern const char* const aszKEpsilonMenu[];
extern const char* const aszKOmegaMenu[];
extern const char* const aszDORadiationMenu[];
extern const char* const aszP1RadiationMenu[];
extern const char* const aszRosselandRadiationMenu[];
extern const char* const aszDPMMenu[];

// Multiphase tables (rows of three texts).
extern const char* const aszMixtureBaseReportMenu[];
extern const char* const aszVOFBaseReportMenu[];
extern const char* const aszEulerianBaseReportMenu[];
extern const char* const aszMixtureVelocity3DMenu[];
extern const char* const aszMixtureVelocity2DMenu[];
extern const char* const aszMixtureVelocityAxisymmetricMenu[];
extern const char* const aszMixtureVelocityComponents3D[];
extern const char* const aszMixtureVelocityComponents2D[];
extern const char* const aszMixtureVelocityComponentsAxisymmetric[];
extern const char* const aszVOFVelocity3DMenu[];
extern const char* const aszVOFVelocity2DMenu[];
extern const char* const aszVOFVelocityAxisymmetricMenu[];
extern const char* const aszVOFVelocityComponents3D[];
extern const char* const aszVOFVelocityComponents2D[];
extern const char* const aszVOFVelocityComponentsAxisymmetric[];
extern const char* const aszEulerianVelocity3DMenu[];
extern const char* const aszEulerianVelocity2DMenu[];
extern const char* const aszEulerianVelocityAxisymmetricMenu[];
extern const char* const aszEulerianVelocityComponents3D[];
extern const char* const aszEulerianVelocityComponents2D[];
extern const char* const aszEulerianVelocityComponentsAxisymmetric[];
extern const char* const aszMixtureKEpsilonMenu[];
extern const char* const aszEulerianKEpsilonMenu[];
extern const char* const aszMultiphaseKOmegaMenu[];
extern const char* const aszMultiphaseDORadiationMenu[];
extern const char* const aszMultiphaseP1RadiationMenu[];
extern const char* const aszMultiphaseRosselandRadiationMenu[];
extern const char* const aszMultiphaseDPMMenu[];

}  // namespace ReportMenuTables

#endif
