#pragma once

/// Lets the master make the coefficients page: of the selected lines, and of a set of coefficients that the
/// coefficient toolbar hands over. Called once while the module starts; a launcher set before stays.
void InstallCoefficientDialogs();
