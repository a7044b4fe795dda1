#pragma once
// The member tables of the collected saturation pressure and temperature
// (CGasCollPoAndT) and of the collected free space (CGasCollFreespace) are
// registered with the reflection layer at start-up. Calling this function
// keeps their registration linked into every program that describes the
// collected data.
void LinkCollectedReflection();
