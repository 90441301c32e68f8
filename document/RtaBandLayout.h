#pragma once

// The RTA band layout that the spectrum view's bars and read-outs, the measure tool, the
// measurement bubbles and the band-centre strokes share: bandCount equal logarithmic slices of
// 20 Hz to 20 kHz. Band j of N spans lowEdgeHz (j, N) = 20 x 1000^(j/N) Hz up to, not including,
// lowEdgeHz (j + 1, N); its centre is 20 x 1000^((j + 0.5)/N) Hz, the geometric mean of its edges.
//
// Plain functions of their arguments; any thread may call them (the views and the document call
// them on the message thread).
namespace RtaBandLayout
{
inline constexpr float lowestHz = 20.0f;
inline constexpr float highestHz = 20000.0f;

// Edge index 0..bandCount of bandCount bands: edge j is the low edge of band j, edge bandCount
// is 20000 Hz. An index outside 0..bandCount is held at the nearer end; a bandCount below 1
// counts as one band.
float edgeHz (int edge, int bandCount) noexcept;
float lowEdgeHz (int band, int bandCount) noexcept;
float highEdgeHz (int band, int bandCount) noexcept;
float centreHz (int band, int bandCount) noexcept;

// The real-valued band position bandCount x ln (f / 20) / ln 1000 of hz clamped to 20..20000 Hz
// (NaN counts as 20 Hz).
double position (float hz, int bandCount) noexcept;

// The band that holds hz: the position truncated, clamped to 0..bandCount-1, and settled against
// the edges above, so that every edge frequency lies in the band it opens. Below 20 Hz (also 0 Hz,
// negative frequencies and NaN) band 0, from 20 kHz up band bandCount-1; -1 when bandCount is
// below 1.
int bandNumber (float hz, int bandCount) noexcept;
} // namespace RtaBandLayout
