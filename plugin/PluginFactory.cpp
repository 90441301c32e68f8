#include "engine/QuelvistoProcessor.h"

// The factory hook JUCE's plug-in wrapper calls for every new instance; the wrapper owns it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuelvistoProcessor();
}
