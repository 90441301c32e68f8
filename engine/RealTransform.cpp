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

RealTransform::RealTransform (int order)
    : size (1 << order)
{
    const std::lock_guard<std::mutex> planning (plannerLock());
    inputData = fftwf_alloc_real ((size_t) size);
    binData = reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) size / 2 + 1));
    std::fill (inputData, inputData + size, 0.0f);
    plan = fftwf_plan_dft_r2c_1d (size, inputData, reinterpret_cast<fftwf_complex*> (binData), FFTW_ESTIMATE);
}

RealTransform::~RealTransform()
{
    const std::lock_guard<std::mutex> planning (plannerLock());
    fftwf_destroy_plan (static_cast<fftwf_plan> (plan));
    fftwf_free (binData);
    fftwf_free (inputData);
}

void RealTransform::perform() noexcept
{
    fftwf_execute (static_cast<fftwf_plan> (plan));
}

#else

RealTransform::RealTransform (int order)
    : size (1 << order)
    , fallback (std::make_unique<juce::dsp::FFT> (order))
    , fallbackInput ((size_t) size, 0.0f)
    , fallbackWork ((size_t) (2 * size), 0.0f)
{
    inputData = fallbackInput.data();
    binData = fallbackWork.data();
}

RealTransform::~RealTransform() = default;

void RealTransform::perform() noexcept
{
    // juce::dsp::FFT works in place: the input is copied so that it stays as the caller wrote it.
    std::copy (fallbackInput.begin(), fallbackInput.end(), fallbackWork.begin());
    fallback->performRealOnlyForwardTransform (fallbackWork.data(), true);
}

#endif
