#pragma once
// The identifier steps of a sample made new for a file (File > New Sample,
// a proposed name accepted in File > Open, the demonstration job's sample).
//
// The default document of the sample's kind numbers new samples: its
// counter stands at the identifier the proposed file name was made from.
// The new sample takes that identifier into its generator and, unless it is
// a method (a method keeps its "$" for the samples made from it), into its
// sample information in place of "$"; then the default document's counter
// moves on and the default document is saved, so the next new sample gets
// the next name and identifier. The file name and the identifier of a new
// sample are thus the same text.

#include "foundation/CStr.h"

#include <cstdint>

class CCoordSubset;

// Applies the steps to a sample document with a file; anything else is
// left alone. Answers the identifier given (empty when none).
CStr AssignNewSampleIdentifier(CCoordSubset& document);

// Whether documents of the type take the method's file pattern (a method
// keeps its identifier placeholders).
bool IsMethodPatternKind(std::uint16_t subsetType);
