#include "engine/QuelvistoProcessor.h"

// The plug-in state: one XML document with root "Annotations" inside JUCE's binary XML block.
void QuelvistoProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root ("Annotations");

    if (auto params = parameters.copyState().createXml())
        root.addChildElement (params.release());

    copyXmlToBinary (root, destData);
}

void QuelvistoProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName ("Annotations"))
        return;

    if (auto* params = xml->getChildByName (parameters.state.getType()))
        parameters.replaceState (juce::ValueTree::fromXml (*params));
}
