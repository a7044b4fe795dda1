#pragma once
// CKVTextEditField is declared beside its base.
#include "forms/CKVEditField.h"
