#pragma once

#include <array>
#include <string>
#include <string_view>

#include "components/diagnostics.h"
#include "writer/template_sections.h"

namespace quorvex {

// The names of the walk steps, one per callback, in callback order, then
// the listing steps the writer adds (IndexClass ... DeclaredEnum).
extern const std::array<std::string_view, 25> kWalkSteps;

// Whether `sections` has a head of a walk step's name (letter case ignored).
bool HoldsWalkStep(const CTemplateSections& sections);

// Warns about each head that is no walk step's name but one or two letters
// away from one ("#StartClas": did you mean StartClass?). Other heads stay
// silent, since templates use them for comments.
void WarnNearMisses(const CTemplateSections& sections, const std::string& templateFile, Diagnostics& diagnostics);

}  // namespace quorvex
