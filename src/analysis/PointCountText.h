#pragma once
// The analysis texts that count a run's points say "1 point" for a single
// point: each has a singular twin in the resource table, and the count picks
// between them.

// The resource text to format for that many points: the singular twin of
// textNumber when points is 1 and the text has one, the twin of a notice
// that says no point was measured when points is 0 (it takes the same
// arguments and leaves the count out), else textNumber itself.
int PointCountText(int textNumber, int points);
