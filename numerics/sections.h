// Cross-section properties of standard beam sections. DIM holds the
// dimensions of the section, PROP receives 16 results: 1 area, 2 torsional
// moment of inertia, 3 and 4 second moments about y and z, 5 product moment,
// 6 torsional modulus, 7 and 8 smallest section moduli about y and z, 9 and
// 10 shear areas along y and z, 11 and 12 shear-centre offsets, 13 and 14
// first moments for shear along z and y, 15 and 16 centroid position.
#pragma once

// Box: HZ, TY (two webs), TB, TT, BY, SFY, SFZ.
void SCPBOX(const float* dim, float* prop);
// Pipe: (unused), DY, T, SFY, SFZ. PROP 15 and 16 are not written.
void SCPPIP(const float* dim, float* prop);
// Unsymmetrical I: HZ, TY, BT, B1, TT, BB, B2, TB, SFY, SFZ.
void SCPUSI(const float* dim, float* prop);
// Massive trapezoidal bar: HZ, B1, B2, SFY, SFZ.
void SCPBAR(const float* dim, float* prop);
// L section: HZ, TY, BY, TZ, SFY, SFZ, K (>= 0.5 mirrored), R.
void SCPLSC(const float* dim, float* prop);
// I or H section: HZ, TY, BT, TT, BB, TB, SFY, SFZ.
void SCPIOH(const float* dim, float* prop);
// Channel: HZ, TY, BF, TF, SFY, SFZ, (unused), K (>= 0.5 mirrored).
void SCPCHN(const float* dim, float* prop);
