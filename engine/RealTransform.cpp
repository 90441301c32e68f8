/*
 * Computes the forward transform of a real signal zero-padded to 2^order samples. When FFTW is
 * linked, it uses an in-place plan over an FFTW-allocated buffer of size + 2 floats; otherwise
 * juce::dsp::FFT works on a vector of 2 * size floats. One mutex shared by every instance
 * serializes FFTW planning and plan destruction. perform() writes the padding zeros again before
 * each run.
 */
#include "engine/RealTransform.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <mutex>

#if JUCE_DSP_USE_STATIC_FFTW
#include <fftw3.h>

namespace
{
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

// The signal length is clamped to 0..size, so the zero fill in perform() stays inside the buffer.
RealTransform::RealTransform (int order, int signalSampleCount)
    : size (1 << order)
    , signalLength (std::clamp (signalSampleCount, 0, 1 << order))
{
    const std::lock_guard<std::mutex> planning (plannerLock());
    // In place, the input takes the room of size / 2 + 1 complex bins.
    data = fftwf_alloc_real ((size_t) size + 2);
    plan = fftwf_plan_dft_r2c_1d (size, data, reinterpret_cast<fftwf_complex*> (data), FFTW_ESTIMATE);
    std::fill (data, data + size + 2, 0.0f);
}

RealTransform::~RealTransform()
{
    const std::lock_guard<std::mutex> planning (plannerLock());
    fftwf_destroy_plan (static_cast<fftwf_plan> (plan));
    fftwf_free (data);
}

void RealTransform::perform() noexcept
{
    // The previous transform wrote its bins over the whole buffer, so the padding must be written
    // again. For example, with order 10 and a signal length of 600, samples 600..1023 become zero.
    std::fill (data + signalLength, data + size, 0.0f);
    fftwf_execute (static_cast<fftwf_plan> (plan));
}

#else

RealTransform::RealTransform (int order, int signalSampleCount)
    : size (1 << order)
    , signalLength (std::clamp (signalSampleCount, 0, 1 << order))
    , fallback (std::make_unique<juce::dsp::FFT> (order))
    , fallbackWork ((size_t) (2 * size), 0.0f)
{
    data = fallbackWork.data();
}

RealTransform::~RealTransform() = default;

void RealTransform::perform() noexcept
{
    // The real-only transform uses all 2 * size floats, so the zeros reach to the end of the work
    // buffer.
    std::fill (data + signalLength, data + 2 * size, 0.0f);
    fallback->performRealOnlyForwardTransform (data, true);
}

#endif
