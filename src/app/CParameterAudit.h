#pragma once
// The parameter audit of the secure-account mode: the document frame keeps
// a text tree of the sample's parameters (the reflection layer's
// description) and, at every save, writes what changed into the sample log.
//
// CompareParameterTrees lists the differences between two trees, one line
// each: a changed value (text 3664: label, old and new display text), a
// member only the old tree has (3666, then its leaves with 3668) and one only
// the new tree has (3665, then its leaves with 3667). The labels of the
// groups that lead to a line are printed once, before the first line below
// them, each indented two blanks per level; a line is indented two blanks
// per level of its group. Equal trees give the empty text.

#include "foundation/CStr.h"
#include "foundation/NMeta.h"

CStr CompareParameterTrees(const NMeta::STypeValue& oldTree, const NMeta::STypeValue& newTree);
