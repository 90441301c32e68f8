#pragma once

// The analysed signal. The numbers are stored in the processor's atomic and in snapshots.
enum class SignalSource : int
{
    left = 0,  // first input channel
    right = 1, // second input channel
    mid = 2,   // half the sum of the two channels
    side = 3,  // half the difference, first minus second
    stereo = 4 // both channels analysed apart, combined by power on the display
};

inline constexpr int signalSourceCount = 5;
