#pragma once

#include <vector>

// The level loops that run over every bin of a spectrum: from the analyzer's complex bins to dB,
// and the power mean of two channels' levels, written without library calls so that they
// vectorise (up to 131073 bins a frame, twice a frame for the stereo source).
//
// Plain functions of their arguments; any thread may call them (an analyzer thread, the message
// thread).
namespace DecibelVectors
{
// levels[k] := 10 log10 (re^2 + im^2) - referenceDb of the k-th (re, im) pair of bins, never below
// floorDb; a power of 1e38 or more (and NaN) reads as floorDb.
void levelsOfBins (const float* bins, float* levels, int count, float referenceDb, float floorDb) noexcept;

// meanDb[k] := 10 log10 ((10^(aDb[k] / 10) + 10^(bDb[k] / 10)) / 2), never below floorDb; NaN in
// either level reads as floorDb. Within 2e-5 dB of the formula in double precision (1e-5 dB up to
// +50 dB), about the float's own step at the loudest levels. meanDb may be either input.
void powerMeans (const float* aDb, const float* bDb, float* meanDb, int count, float floorDb) noexcept;

// Both loops as each of their clones (engine/VectorClones.h) compiles them, the plain one first,
// for a test that runs every clone this processor supports against the plain one; the functions
// above run the clone chosen at load time. A clone listed with runsHere false would fault here.
struct Clone
{
    const char* name;
    bool runsHere;
    void (*levelsOfBins) (const float* bins, float* levels, int count, float referenceDb, float floorDb) noexcept;
    void (*powerMeans) (const float* aDb, const float* bDb, float* meanDb, int count, float floorDb) noexcept;
};

std::vector<Clone> clones();
} // namespace DecibelVectors
