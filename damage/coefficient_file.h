#pragma once

// The damages done to the coefficient files of the coefficients page, and the cases that open them through
// the page of a rate as a user does: a user base, in which the user stores a coefficient, and a template,
// which the user loads, in the page and in the coefficient list editor of an MTSN line of coefficients. Each
// must say what it could not do, and leave the file, and for a template its list, as they were; or, when
// what is left is still a whole file, store the coefficient in it or show the template's coefficients.

#include "damage/damage_cases.h"
#include "devhost/host/host.h"

#include <string>
#include <vector>

namespace damage {

/// The streams of a user coefficient base of three coefficients, as the module writes one.
Streams SampleCoefficientFile();

/// Its image as a compound file, made once.
const devhost::Bytes& SampleCoefficientImage();

/// Runs one case of a user base whose damaged file is `image`; its faults, none when it went well.
void RunCoefficientFileCase(const devhost::Bytes& image, bool verbose, std::vector<std::string>& faults);

/// The streams of a template of three coefficients, as the page saves it through "Сохранить шаблон...";
/// saved once, on the first call, through the registered table's page.
const Streams& SampleTemplate();
/// Its image as a compound file, made once.
const devhost::Bytes& SampleTemplateImage();

/// Runs one case of a template whose damaged file is `image`: the page of a rate, and then the list editor,
/// load it through "Загрузить шаблон...", their file dialogs answered with the file's path.
void RunTemplateCase(const devhost::Bytes& image, bool verbose, std::vector<std::string>& faults);

} // namespace damage
